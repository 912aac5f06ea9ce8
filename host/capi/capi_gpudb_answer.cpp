// The GPU database's answer; see capi_gpudb_answer.h.
#include "host/capi/capi_gpudb_answer.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "host/capi/capi_gpudb_request.h"
#include "host/core/http_exchange.h"

namespace qoz {

namespace {

const size_t kContentLimit = 255;
// The longest message that can arrive: 255 characters of content less the 4 of "MSG=".
const size_t kMessageLimit = 251;
const size_t kResultKeyLimit = 127;

// Writes no terminator of its own: the cleared field supplies it, so limit must be smaller than
// size.
void store(char* field, size_t size, const std::string& text, size_t limit)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), limit));
}

// Optional white space, an optional sign and digits; 0 without digits.
int leading_integer(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    long long value = 0;
    // Holding the value at INT_MAX + 1 keeps the next multiplication far inside long long, however
    // many digits follow. The extra one lets "-2147483648" come out exactly, while "2147483648" is
    // cut to 2147483647 below.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min(value * 10 + (text[at] - '0'), static_cast<long long>(INT_MAX) + 1);
    value = negative ? -value : value;
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace

int read_gpudb_answer(const std::string& answer, gpuDbData* data)
{
    const std::string body = http_answer_body(answer);
    const size_t open = body.find('[');
    if (open == std::string::npos)
        return -1;
    const size_t close = body.find(']', open + 1);
    // For "[1234]" open is 0 and close is 5, which leaves 4 characters. An empty "[]" passes and
    // ends as 0.
    if (close == std::string::npos || close - open - 1 > kContentLimit)
        return -1;
    const std::string content = body.substr(open + 1, close - open - 1);
    // A bare "MSG=" is not a message; it falls through to the number and gives 0.
    if (content.size() > 4 && content.compare(0, 4, "MSG=") == 0) {
        if (data)
            store(data->server_message, sizeof data->server_message, content.substr(4),
                  kMessageLimit);
        return -1;
    }
    // Tested before the number, since a key such as "57&p=x" would otherwise be read as submission
    // id 57.
    if (content.find("&p") != std::string::npos) {
        if (data)
            store(data->result_string, sizeof data->result_string, content, kResultKeyLimit);
        return 0;
    }
    return leading_integer(content);
}

}  // namespace qoz
