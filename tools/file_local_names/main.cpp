// file_local_names LIST: reads the list the build writes of every batched
// target's sources ("target<TAB>source" a line) and reports each name that
// two sources of one target define in a way that could not stand in one
// file (file-local helpers of one name, a type defined twice), so that any
// batching of the sources compiles. Exits 1 when it finds one, 2 when the
// list or a source cannot be read.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scan.h"

namespace {

struct SourceNames {
    std::string path;
    std::vector<file_local_names::DefinedName> names;
};

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// Reports the clashes among one target's sources; returns their number.
int ReportClashes(const std::string& target, const std::vector<SourceNames>& sources) {
    struct Definition {
        const SourceNames* source;
        const file_local_names::DefinedName* name;
    };
    std::map<std::string, std::vector<Definition>> byKey;
    for (const SourceNames& source : sources) {
        for (const auto& name : source.names) byKey[name.key].push_back({&source, &name});
    }
    int clashes = 0;
    for (const auto& [key, definitions] : byKey) {
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            for (std::size_t j = i + 1; j < definitions.size(); ++j) {
                const Definition& a = definitions[i];
                const Definition& b = definitions[j];
                if (a.source == b.source || !file_local_names::Clash(*a.name, *b.name)) continue;
                std::printf("%s: %s %s defined in %s:%d and as %s in %s:%d\n", target.c_str(),
                            file_local_names::KindName(a.name->kind), key.c_str(), a.source->path.c_str(),
                            a.name->line, file_local_names::KindName(b.name->kind), b.source->path.c_str(),
                            b.name->line);
                ++clashes;
            }
        }
    }
    return clashes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_local_names LIST (lines of target<TAB>source)\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "file_local_names: cannot read %s\n", argv[1]);
        return 2;
    }
    std::map<std::string, std::vector<SourceNames>> targets;
    std::string line;
    while (std::getline(list, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string path = line.substr(tab + 1);
        std::string text;
        if (!ReadFile(path, text)) {
            std::fprintf(stderr, "file_local_names: cannot read %s\n", path.c_str());
            return 2;
        }
        targets[line.substr(0, tab)].push_back({path, file_local_names::ScanNamespaceScope(text)});
    }
    int clashes = 0;
    for (const auto& [target, sources] : targets) clashes += ReportClashes(target, sources);
    if (clashes != 0) {
        std::printf("%d names would clash in a unity batch: give the file-local ones distinct names\n", clashes);
        return 1;
    }
    std::printf("no clashing names among the sources of %zu batched targets\n", targets.size());
    return 0;
}
