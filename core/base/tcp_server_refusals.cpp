// The TCP server's refusals in the log: a line each for an account's first few, then their
// count once a minute.
#include "core/base/tcp_server_refusals.h"

#include <time.h>

#include "core/base/log_mgr.h"

namespace vyk {

namespace {

int64_t steady_ms()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TcpServerRefusals::TcpServerRefusals(Clock clock) : clock_(clock ? clock : steady_ms) {}

int64_t TcpServerRefusals::now() const { return clock_(); }

// The accounts that can reach the server are the machine's, but a process that may act as any
// uid could make an entry for each: past ACCOUNTS_KEPT, they share one.
TcpServerRefusals::Account& TcpServerRefusals::account_of(Reason reason, unsigned uid)
{
    const bool by_uid = reason == Reason::OTHER_USER;
    for (Account& account : accounts_) {
        if (account.reason == reason && (!by_uid || account.uid == uid) && !account.others)
            return account;
    }
    if (accounts_.size() >= ACCOUNTS_KEPT) {
        for (Account& account : accounts_) {
            if (account.others)
                return account;
        }
        accounts_.push_back(Account{reason, uid, true, 0, 0, 0});
        return accounts_.back();
    }
    accounts_.push_back(Account{reason, by_uid ? uid : 0, false, 0, 0, 0});
    return accounts_.back();
}

void TcpServerRefusals::refused(Reason reason, unsigned peer_uid, unsigned own_uid)
{
    Account& account = account_of(reason, peer_uid);
    const int64_t at = now();
    if (account.lines < LINES_EACH) {
        ++account.lines;
        account.last_line_ms = at;
        say_refusal(reason, account.lines == LINES_EACH, peer_uid, own_uid);
        return;
    }
    if (account.counted++ == 0)
        ++accounts_counting_;
    if (at - account.last_line_ms >= COUNT_PERIOD_MS)
        say_count(account, at);
}

void TcpServerRefusals::report_due()
{
    if (accounts_counting_ == 0)
        return;
    const int64_t at = now();
    for (Account& account : accounts_) {
        if (account.counted > 0 && at - account.last_line_ms >= COUNT_PERIOD_MS)
            say_count(account, at);
    }
}

void TcpServerRefusals::report_all()
{
    if (accounts_counting_ == 0)
        return;
    const int64_t at = now();
    for (Account& account : accounts_) {
        if (account.counted > 0)
            say_count(account, at);
    }
}

// The last line before the counting begins says so.
void TcpServerRefusals::say_refusal(Reason reason, bool last_line, unsigned peer_uid,
                                    unsigned own_uid) const
{
    const char* const further =
        last_line ? " Further refusals like it are counted and logged once a minute." : "";
    LogMgr* log = LogMgr::get();
    switch (reason) {
    case Reason::OTHER_USER:
        log->tracef_warning("VYK::TcpServer::run() - a connection from uid %u was refused: only the "
                            "program's own user (uid %u) may connect.%s",
                            peer_uid, own_uid, further);
        break;
    case Reason::OWNER_GONE:
        log->tracef_warning("VYK::TcpServer::run() - a connection was refused: its other end was "
                            "closed before its owner could be known (only uid %u may connect).%s",
                            own_uid, further);
        break;
    case Reason::OWNER_UNLISTED:
        log->tracef_warning("VYK::TcpServer::run() - a connection was refused: the system does "
                            "not list the owner of its other end (only uid %u may connect).%s",
                            own_uid, further);
        break;
    }
}

void TcpServerRefusals::say_count(Account& account, int64_t at)
{
    const unsigned long long count = account.counted;
    const long long seconds = static_cast<long long>((at - account.last_line_ms) / 1000);
    const char* const plural = count == 1 ? "" : "s";
    LogMgr* log = LogMgr::get();
    if (account.others) {
        log->tracef_warning("VYK::TcpServer::run() - %llu more connection%s from further accounts "
                            "refused in the last %lld s.",
                            count, plural, seconds);
    } else if (account.reason == Reason::OTHER_USER) {
        log->tracef_warning("VYK::TcpServer::run() - %llu more connection%s from uid %u refused "
                            "in the last %lld s.",
                            count, plural, account.uid, seconds);
    } else if (account.reason == Reason::OWNER_GONE) {
        log->tracef_warning("VYK::TcpServer::run() - %llu more connection%s refused in the last "
                            "%lld s: closed before the owner of the other end could be known.",
                            count, plural, seconds);
    } else {
        log->tracef_warning("VYK::TcpServer::run() - %llu more connection%s refused in the last "
                            "%lld s: the system did not list the owner of the other end.",
                            count, plural, seconds);
    }
    account.counted = 0;
    account.last_line_ms = at;
    --accounts_counting_;
}

}  // namespace vyk
