#pragma once
// The parental gate's shared cases, which the desktop gate and the Android one must both pass:
// the questions and answers (tests/fixtures/parental_gate.tsv) and the 30 s after a wrong answer
// (tests/fixtures/parental_gate_lockout.tsv).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct GateCase {
    int first = 0, second = 0;
    std::string question, typed;
    bool accepted = false;
};

/// One row of the lockout table: `afterMs` milliseconds after a wrong answer (-1: the moment
/// it is given), whether the gate opens, and the message shown instead ("" when it opens).
struct GateLockCase {
    long long afterMs = 0;
    bool opens = false;
    std::string message;
};

/// The tab-separated rows of a fixture, comments and blank lines left out; an empty last field
/// is kept.
inline std::vector<std::vector<std::string>> readGateRows(const char* name) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(BW_SOURCE_DIR "/tests/fixtures/") + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        if (line.back() == '\t') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

inline std::vector<GateCase> readGateCases() {
    std::vector<GateCase> cases;
    for (const auto& f : readGateRows("parental_gate.tsv"))
        if (f.size() == 5)
            cases.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f[3], f[4] == "yes"});
    return cases;
}

inline std::vector<GateLockCase> readGateLockCases() {
    std::vector<GateLockCase> cases;
    for (const auto& f : readGateRows("parental_gate_lockout.tsv"))
        if (f.size() == 3)
            cases.push_back({f[0] == "wrong" ? -1 : std::stoll(f[0]), f[1] == "yes", f[2]});
    return cases;
}
