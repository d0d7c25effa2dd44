// tracegen STROKE_TABLE OUT_DIR: writes OUT_DIR/Tracing/<character>/ for every character of the table.
#include <iostream>

#include "tools/tracegen/tracegen_lib.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tracegen STROKE_TABLE OUT_DIR\n";
        return 2;
    }
    return tracegen::GenerateAll(argv[1], argv[2], std::cerr) ? 0 : 1;
}
