// SPDX-License-Identifier: MIT
// The book's articles in reading order, read from their sources
// (resources/book/NNN.txt, UTF-8 in logical order): what a copy or
// --print must give back, independent of the stored screen order.
#pragma once
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace booksource {

enum class Kind { kText, kRule, kLink };

struct SourceRecord {
    Kind kind;
    std::string text;        // the record's text (a verse: its label, a space, its text)
    unsigned ruleWidth = 0;  // a rule's second byte
};

inline std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The records of article `number`, in order.
inline std::vector<SourceRecord> Records(unsigned number) {
    char name[16];
    snprintf(name, sizeof name, "/%03u.txt", number);
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/resources/book" + name);
    std::vector<SourceRecord> out;
    for (std::string raw; std::getline(in, raw);) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const size_t bar = line.find('|');
        const std::string head = Trim(line.substr(0, bar));
        const std::string text = bar == std::string::npos ? "" : Trim(line.substr(bar + 1));
        std::istringstream words(head);
        std::string directive, argument;
        words >> directive >> argument;
        if (directive == "rule")
            out.push_back({Kind::kRule, "",
                           argument.empty() ? 210u : unsigned(std::stoul(argument, nullptr, 0))});
        else if (directive == "link" || directive == "back")
            out.push_back({Kind::kLink, text});
        else if (directive == "verse")
            out.push_back({Kind::kText, argument + " " + text});
        else
            out.push_back({Kind::kText, text});
    }
    return out;
}

}  // namespace booksource
