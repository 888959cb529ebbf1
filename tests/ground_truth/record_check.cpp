/*
 * Judges a record by value rather than by position: CheckRecord groups the sent readings by their
 * pair of celsius and ohms, looks up what was recorded in those groups, then walks the groups for
 * pairs the record lacks. Findings go into the counts of one verdict, and those that fail it also
 * add a line to its problems. Losses alone add no line: they fail the verdict when they go unsaid
 * or when recording comes back too late.
 */
#include "record_check.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using Value = std::pair<Milli, Milli>;

Value ValueOf(const SentReading& reading) {
    return {reading.celsius, reading.ohms};
}

Value ValueOf(const RecordedReading& reading) {
    return {reading.celsius, reading.ohms};
}

// A reply buried in a flood written faster than any serial line carries waits in
// the terminal's buffers until the garbage before it has been read: it came no
// earlier than the flood let it, within a second of its end.
constexpr std::int64_t kFloodDrainUs = 1'000'000;

SentReading AsDelivered(const SentReading& reading, const SentLogContents& sent) {
    SentReading delivered = reading;
    // With the fault over at 5,000,000 and a last byte logged at 4,200,000, the reply counts as
    // delivered at 6,000,000; a last byte later than that stands.
    if (reading.buried && sent.faultOver) {
        delivered.lastByte = std::max(reading.lastByte, *sent.faultOver + kFloodDrainUs);
    }
    return delivered;
}

} // namespace

std::size_t ReadingsSentAfterFault(const SentLogContents& sent, bool faultAsked) {
    if (faultAsked && !sent.faultOver) {
        return 0;
    }
    // With no end of a fault logged the limit is 0, which lets through any time after 1970.
    const std::int64_t end = sent.faultOver.value_or(0);
    return static_cast<std::size_t>(std::ranges::count_if(
        sent.readings, [end](const SentReading& reading) { return reading.firstByte > end; }));
}

RecordVerdict CheckRecord(const SentLogContents& sent, const std::vector<RecordedReading>& recorded,
                          const RecordCheck& check) {
    RecordVerdict verdict;
    // Every copy of each reading sent before recording ended, by its values.
    std::map<Value, std::vector<const SentReading*>> copies;
    for (const SentReading& reading : sent.readings) {
        if (reading.lastByte <= check.recordingEnd) {
            copies[ValueOf(reading)].push_back(&reading);
        }
    }
    // Distinct pairs are counted here but rows below, so a pair sent twice and recorded once gives
    // 1 and 1.
    verdict.sent = copies.size();
    verdict.recorded = recorded.size();

    std::set<Value> seen;
    for (const RecordedReading& reading : recorded) {
        const Value value = ValueOf(reading);
        const auto sentCopies = copies.find(value);
        if (sentCopies == copies.end()) {
            // A value missing from the copies may have been sent after recording ended: that is
            // neither untrue nor held to a bound, but still checked for duplicates.
            const bool sentLate = std::ranges::any_of(
                sent.readings, [&](const SentReading& s) { return ValueOf(s) == value; });
            if (!sentLate) {
                ++verdict.untrue;
                verdict.problems.push_back("never sent: " + reading.text);
                // Skipping the rest keeps an untrue value out of the seen set, so its repeats
                // count as untrue, not as duplicates.
                continue;
            }
        } else if (std::ranges::none_of(sentCopies->second, [&](const SentReading* s) {
                       return check.datedWithinBound(reading, AsDelivered(*s, sent));
                   })) {
            ++verdict.outsideBound;
            verdict.problems.push_back("dated outside its bound: " + reading.text);
        }
        if (!seen.insert(value).second) {
            ++verdict.duplicates;
            verdict.problems.push_back("recorded twice: " + reading.text);
        }
    }

    if (check.faultAsked && !sent.faultOver) {
        verdict.problems.push_back("the fault asked for never happened");
    }
    const std::int64_t faultEnd = sent.faultOver.value_or(0);
    // Readings sent after the fault, in the order their first bytes went out.
    std::vector<const SentReading*> afterFault;
    // The map runs in order of value, hence the sort by time below. A pair is placed by its first
    // logged copy, so one first sent before the fault's end is left out here even if sent again
    // later.
    for (const auto& [value, sentCopies] : copies) {
        const SentReading& first = *sentCopies.front();
        if (first.firstByte > faultEnd) {
            afterFault.push_back(&first);
        }
        if (!seen.contains(value)) {
            ++verdict.lost;
        }
    }
    std::ranges::sort(afterFault, {}, &SentReading::firstByte);
    // The place, counted from 1, of the last lost reading: lost, recorded, lost, recorded gives 3,
    // which is already a problem though two were lost.
    std::size_t lastLostAfterFault = 0;
    for (std::size_t i = 0; i < afterFault.size(); ++i) {
        if (!seen.contains(ValueOf(*afterFault[i]))) {
            lastLostAfterFault = i + 1;
        }
    }
    verdict.beforeBack = lastLostAfterFault;
    if (lastLostAfterFault >= kRepliesToComeBack) {
        verdict.problems.push_back("recording came back only after " +
                                   std::to_string(lastLostAfterFault) + " readings sent");
    }
    if (!check.outageSaid) {
        // Five lost with two errors said leaves 3 unsaid; the comparison comes first because the
        // unsigned difference would wrap below zero.
        verdict.unsaid =
            verdict.lost > check.dataErrorsSaid ? verdict.lost - check.dataErrorsSaid : 0;
    }
    if (verdict.unsaid > 0) {
        verdict.problems.push_back(std::to_string(verdict.unsaid) +
                                   " readings lost and never said");
    }
    return verdict;
}

std::ostream& operator<<(std::ostream& out, const RecordVerdict& verdict) {
    out << "sent " << verdict.sent << ", recorded " << verdict.recorded << ", lost " << verdict.lost
        << " (unsaid " << verdict.unsaid << "), untrue " << verdict.untrue << ", outside bound "
        << verdict.outsideBound << ", duplicates " << verdict.duplicates
        << ", lost after the fault before recording came back " << verdict.beforeBack;
    for (const std::string& problem : verdict.problems) {
        out << "\n  " << problem;
    }
    return out;
}
