// SPDX-License-Identifier: MIT
// velmora_rc: compiles resource scripts into a C++ resource table.
//   velmora_rc -o OUT.cpp [-t TABLE] [-I DIR]... [FILE.rc]...
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/rc/rc.h"

// Turns the command line into a C++ table of compiled resources: the arguments become Options and
// a file list, rc::Compile fills the resources, and rc::WriteTable renders them as text. After a
// comparison with the existing output, the text goes to a temporary file that is renamed over it.
// The exit status is 2 for bad usage, 1 for a failed compile or write, and 0 otherwise.
int main(int argc, char** argv) {
    std::string output, table = "kUiResources";
    rc::Options options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option needs a value after it; a trailing -o fails this test and ends up in the
        // unknown-option branch.
        if ((a == "-o" || a == "-t" || a == "-I") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "-o")
                output = v;
            else if (a == "-t")
                table = v;
            else
                options.includeDirs.push_back(v);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr,
                         "velmora_rc: unknown option %s\n"
                         "usage: velmora_rc -o OUT.cpp [-t TABLE] [-I DIR]... [FILE.rc]...\n",
                         a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: velmora_rc -o OUT.cpp [-t TABLE] [-I DIR]... [FILE.rc]...\n");
        return 2;
    }
    std::vector<rc::Resource> resources;
    std::string error;
    if (!rc::Compile(files, options, &resources, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string text = rc::WriteTable(resources, table);
    // Leave an unchanged output alone so that nothing rebuilds needlessly.
    {
        std::ifstream old(output, std::ios::binary);
        std::ostringstream s;
        if (old) {
            s << old.rdbuf();
            if (s.str() == text) return 0;
        }
    }
    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // The flush brings a late write error, such as a full disk, to light here. The scope then
        // closes the file before the rename.
        if (!out.flush()) {
            std::fprintf(stderr, "velmora_rc: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "velmora_rc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
