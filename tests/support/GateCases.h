#pragma once
// The parental gate's shared cases (tests/fixtures/parental_gate.tsv), which the desktop gate
// and the Android one must both pass.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct GateCase {
    int first = 0, second = 0;
    std::string question, typed;
    bool accepted = false;
};

inline std::vector<GateCase> readGateCases() {
    std::vector<GateCase> cases;
    std::ifstream in(BW_SOURCE_DIR "/tests/fixtures/parental_gate.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        if (line.back() == '\t') fields.emplace_back();
        if (fields.size() != 5) continue;
        cases.push_back(
            {std::stoi(fields[0]), std::stoi(fields[1]), fields[2], fields[3], fields[4] == "yes"});
    }
    return cases;
}
