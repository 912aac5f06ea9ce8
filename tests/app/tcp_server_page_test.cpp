// docs/live-coding.md against the live-update server: the page's command table names every
// command the server knows and no other, its example exchanges get the answers it shows from a
// server running the page's scene, and its shell client prints what the page says it prints.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/tcp_server_thread.h"
#include "tests/app/doc_page.h"
#include "tests/app/tcp_server_fixture.h"
#include "tests/core/base/net_test_util.h"
#include "tests/core/gpu/temp_folder.h"

namespace tcp_server_page_test {

const char* const PAGE = "live-coding.md";
const int WAIT_MS = 60000;
const char* const TOOLS_PORT = "45000";

// ---- The command table ----

bool is_family(const std::string& text) { return !text.empty() && text.back() == '_'; }

// A command of the page is one the server knows, or one of a family the server knows.
bool known(const std::string& command, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        if (command == text || (is_family(text) && doc_page::starts_with(command, text)))
            return true;
    }
    return false;
}

TEST(TcpServerPageCommands, TheCommandTableNamesEveryCommandTheServerKnowsAndNoOther)
{
    const std::string page = doc_page::read(PAGE);
    std::vector<std::string> listed;
    for (const doc_page::Row& row : doc_page::table_rows(page)) {
        const std::string name = row.cells.empty() ? "" : doc_page::code_name(row.cells[0]);
        if (row.subsection == "Commands" && !name.empty())
            listed.push_back(name);
    }
    std::vector<std::string> texts;
    for (const char* text : TcpServerCommandTexts())
        texts.push_back(doc_page::bare_name(text));

    for (const std::string& text : texts) {
        bool shown = false;
        for (const std::string& command : listed)
            shown = shown || known(command, {text});
        EXPECT_TRUE(shown) << text << " is not on the page";
    }
    for (const std::string& command : listed)
        EXPECT_TRUE(known(command, texts)) << command << " is not a command of the server";
    for (const char* suffix : TcpServerStageSuffixes())
        EXPECT_NE(page.find(std::string("`") + suffix + "`"), std::string::npos)
            << "stage " << suffix << " is not named on the page";
}

// ---- The example exchanges ----

// One thing the client sends and the answers that follow it.
struct Step {
    std::string sent;
    std::vector<std::string> answers;
};

// "> " opens what is sent, "<" an answer, and a line indented by two blanks continues either
// on a new line.
std::vector<Step> steps_of(const std::string& exchange)
{
    std::vector<Step> steps;
    std::string* open = nullptr;
    for (const std::string& line : doc_page::lines_of(exchange)) {
        if (doc_page::starts_with(line, "> ")) {
            steps.push_back({line.substr(2), {}});
            open = &steps.back().sent;
        } else if (doc_page::starts_with(line, "<") && !steps.empty()) {
            steps.back().answers.push_back(line.size() > 2 ? line.substr(2) : "");
            open = &steps.back().answers.back();
        } else if (doc_page::starts_with(line, "  ") && open) {
            *open += "\n" + line.substr(2);
        } else {
            ADD_FAILURE() << "not an exchange line: " << line;
        }
    }
    return steps;
}

std::string joined(const std::vector<std::string>& answers)
{
    std::string text;
    for (const std::string& answer : answers)
        text += answer;
    return text;
}

// A script's text begins with CR LF, which the page shows as a line break.
std::string as_shown(std::string answer)
{
    for (size_t at = answer.find("\r\n"); at != std::string::npos; at = answer.find("\r\n", at))
        answer.erase(at, 1);
    return answer;
}

std::string leading_number(const std::string& text)
{
    size_t end = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return text.substr(0, end);
}

// The ids of the page's run stand for the ids this run gives the same nodes: learnt from the
// answers of the listing commands, which open with the id, and put in place in those answers
// and after every "=" of what is sent.
class Ids {
public:
    // The answers the page shows for the step, with this run's id.
    std::string learn(const Step& step, const std::string& answer)
    {
        std::string shown = joined(step.answers);
        if (step.sent.find("_get_info_by_index") == std::string::npos)
            return shown;
        const std::string id = leading_number(shown);
        if (id.empty())
            return shown;
        ids_[id] = leading_number(answer);
        return ids_[id] + shown.substr(id.size());
    }

    std::string in_place(const std::string& sent) const
    {
        std::string text;
        for (size_t i = 0; i < sent.size(); ++i) {
            text += sent[i];
            if (sent[i] != '=')
                continue;
            const std::string shown = leading_number(sent.substr(i + 1));
            const auto real = ids_.find(shown);
            if (!shown.empty() && real != ids_.end()) {
                text += real->second;
                i += shown.size();
            }
        }
        return text;
    }

private:
    std::map<std::string, std::string> ids_;
};

class TcpServerPage : public tcptest::TcpServerFixture {
protected:
    TcpServerPage() : TcpServerFixture(WAIT_MS) {}

    // Every step but the last waits for its answers by their length; the last ends the sending
    // side and takes everything up to the server's close.
    void replay(const doc_page::Block& exchange, Ids& ids)
    {
        SCOPED_TRACE("exchange at line " + std::to_string(exchange.line));
        const std::vector<Step> steps = steps_of(exchange.text);
        ASSERT_FALSE(steps.empty());
        nettest::Client client(port);
        ASSERT_TRUE(client.connected());
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const std::string sent = ids.in_place(step.sent);
            std::string answer;
            if (i + 1 < steps.size()) {
                ASSERT_FALSE(step.answers.empty()) << sent << ": an answer must come first";
                ASSERT_TRUE(client.send_all(sent));
                answer = client.receive_exactly(joined(step.answers).size());
            } else {
                answer = tcptest::last_exchange(client, sent);
            }
            EXPECT_EQ(as_shown(answer), ids.learn(step, answer)) << sent;
        }
    }

    // The page's shell client, pointed at this server, and what it printed.
    std::string run_shell_client(const std::string& script, int* status)
    {
        std::string text = script;
        for (size_t at = text.find(TOOLS_PORT); at != std::string::npos;
             at = text.find(TOOLS_PORT))
            text.replace(at, std::string(TOOLS_PORT).size(), std::to_string(port));
        const std::string path = folder_.path("client.sh");
        TempFolder::write(path, text);
        // Debian's own Python first: a version manager's launcher may take seconds to start.
        const std::string command = "PATH=/usr/bin:$PATH timeout 60 sh '" + path + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            *status = -1;
            return "";
        }
        std::string printed;
        char buffer[4096];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            printed.append(buffer, count);
        *status = pclose(pipe);
        return printed;
    }

    TempFolder folder_;
};

TEST_F(TcpServerPage, TheExchangesAndTheShellClientOfThePageGetTheAnswersItShows)
{
    const std::vector<doc_page::Block> blocks = doc_page::blocks(doc_page::read(PAGE));
    std::vector<doc_page::Block> exchanges;
    std::string scene;
    const doc_page::Block* client = nullptr;
    const doc_page::Block* printed = nullptr;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const doc_page::Block& block = blocks[i];
        if (block.info == "text" && doc_page::starts_with(block.text, "> "))
            exchanges.push_back(block);
        else if (block.info == "xml" && exchanges.empty())
            scene = block.text;
        else if (block.info == "sh" && block.text.find(TOOLS_PORT) != std::string::npos &&
                 i + 1 < blocks.size() && blocks[i + 1].info == "text") {
            client = &block;
            printed = &blocks[i + 1];
        }
    }
    ASSERT_FALSE(exchanges.empty());
    ASSERT_NE(client, nullptr) << "no shell client followed by what it prints";
    ASSERT_NO_FATAL_FAILURE(load_scene_window(scene.c_str(), "live-coding page", 32));
    ASSERT_NO_FATAL_FAILURE(start_server());

    tcptest::as_client(
        [&] {
            int status = -1;
            EXPECT_EQ(run_shell_client(client->text, &status), printed->text);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            Ids ids;
            for (const doc_page::Block& exchange : exchanges)
                replay(exchange, ids);
        },
        WAIT_MS);
}

}  // namespace tcp_server_page_test
