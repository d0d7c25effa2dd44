// picgen RECIPE_DIR OUT_DIR: writes OUT_DIR/<path>.png for every RECIPE_DIR/<path>.txt.
#include <iostream>

#include "tools/picgen/picgen_lib.h"

// Hands both folders to GenerateDirectory and turns its summary into the exit code: 2 for wrong
// usage, 1 when anything failed, 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: picgen RECIPE_DIR OUT_DIR\n";
        return 2;
    }
    picgen::Summary s = picgen::GenerateDirectory(argv[1], argv[2], std::cerr);
    std::cout << "picgen: " << s.written << " written, " << s.unchanged << " unchanged, " << s.failed
              << " failed\n";
    return s.failed == 0 ? 0 : 1;
}
