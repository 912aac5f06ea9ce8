// Handing a holder over from one reference-counted record to another: the records that
// several nodes share (texture data, mesh data).
#pragma once

namespace vyk {

// Points `held` at `next`, counting `next` up and the old record down; the last holder to let
// go hands the old record to `release` and deletes it. Answers whether `held` changed: the
// record already held changes nothing, since counting it down first would destroy the data of
// its only holder before it is taken again.
template <class Record, class Release>
bool hand_over_shared_record(Record*& held, Record* next, Release release)
{
    if (next == held)
        return false;
    if (held) {
        held->dec_ref();
        if (held->get_ref() == 0) {
            release(held);
            delete held;
        }
        held = nullptr;
    }
    held = next;
    if (held)
        held->inc_ref();
    return true;
}

}  // namespace vyk
