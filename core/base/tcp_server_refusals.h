// What the TCP server says in its log of the connections it refuses, in bounded form: another
// account that connects again and again must not grow the user's log without end. The first
// few refusals of each account get a line each; after them an account's refusals are counted
// and said in one line a minute with their count: with the first refusal or connection that
// comes once the minute has passed, or when the server stops listening.
#pragma once

#include <cstdint>
#include <vector>

namespace vyk {

class TcpServerRefusals {
public:
    // Milliseconds of a clock that only goes forward.
    typedef int64_t (*Clock)();

    // Why a connection was refused.
    enum class Reason {
        // Its other end belongs to another account, whose uid is known.
        OTHER_USER,
        // Its other end was closed before its owner could be known.
        OWNER_GONE,
        // The system does not list the owner of its other end, which is on this machine.
        OWNER_UNLISTED,
    };

    // Refusals of one account logged one line each before the counting begins.
    static constexpr int LINES_EACH = 5;
    // How long an account's refusals are counted before their count is said.
    static constexpr int64_t COUNT_PERIOD_MS = 60 * 1000;
    // Accounts told apart; beyond them, refusals of further accounts are counted together.
    static constexpr size_t ACCOUNTS_KEPT = 256;

    // `clock` null: the system's steady clock.
    explicit TcpServerRefusals(Clock clock = nullptr);

    // One refused connection: said at once, or counted for its account's next line.
    // `peer_uid` names the account for OTHER_USER; `own_uid` is the one that may connect.
    void refused(Reason reason, unsigned peer_uid, unsigned own_uid);
    // Says the counts of the accounts whose period has passed.
    void report_due();
    // Says every count not yet said, as when the server stops listening.
    void report_all();

private:
    struct Account {
        Reason reason;
        unsigned uid;
        // All accounts past ACCOUNTS_KEPT.
        bool others;
        int lines;
        uint64_t counted;
        int64_t last_line_ms;
    };

    Account& account_of(Reason reason, unsigned uid);
    void say_refusal(Reason reason, bool last_line, unsigned peer_uid, unsigned own_uid) const;
    void say_count(Account& account, int64_t now);
    int64_t now() const;

    Clock clock_;
    std::vector<Account> accounts_;
    // How many accounts hold a count not yet said: the accept loop asks at every connection.
    size_t accounts_counting_ = 0;
};

}  // namespace vyk
