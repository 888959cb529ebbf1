#pragma once

// Every answer the simulated instrument put on the line, and when: the truth a
// test holds a program's record against. One event a line, times in
// microseconds since 1970 on the wall clock that programs date records by:
//   command N T                          measure command N came
//   reading N FIRST LAST CELSIUS OHMS [buried]
//                                        a reading's reply; its first and last
//                                        byte written; its values as sent;
//                                        buried: written amid a flood
//   odd N FIRST LAST                     a reply that holds no reading
//   noise FIRST LAST LENGTH
//   unanswered N T                       command N goes unanswered
//   closed T                             the instrument went away
//   fault-begins T                       the fault asked for begins
//   fault-over T                         the fault asked for has had its way:
//                                        whatever the instrument sends from then
//                                        on is sent on a good line

#include <cstdint>
#include <cstdio>
#include <string>

class SentLog {
public:
    // No log when the path is empty.
    explicit SentLog(const std::string& path);
    ~SentLog();
    SentLog(const SentLog&) = delete;
    SentLog& operator=(const SentLog&) = delete;

    // Written at once: a test reads the log while the instrument runs.
    void Event(const std::string& line);

    static std::int64_t Now();

private:
    std::FILE* m_file = nullptr;
};
