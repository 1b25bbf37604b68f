/*
 * Finds a free name by trying to create it, counting up from a start number until one succeeds.
 */
#include "base/work_file.h"

#include "base/bfile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace sl {

int CreateWorkFile(const std::string& directory, int flags, std::string& name, int mode) {
    unsigned long number = 0;
    return CreateWorkFileFrom(directory, static_cast<unsigned long>(std::time(nullptr)), flags, name, number, mode);
}

int CreateWorkFileFrom(const std::string& directory, unsigned long first, int flags, std::string& name,
                       unsigned long& used, int mode) {
    // Kept to 32 bits, so the leaf is at most 12 characters and a zero; FFFFFFFF is followed by
    // 00000000.
    unsigned long number = first & 0xffffffffUL;
    for (int attempt = 0; attempt < 65536; ++attempt, number = (number + 1) & 0xffffffffUL) {
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "%08lX.~WK", number);
        name = directory + leaf;
        errno = 0;
        int handle = BOpen(name, flags | O_CREAT | O_EXCL, mode);
        if (handle >= 0) {
            used = number;
            return handle;
        }
        // Only a taken name is worth another number; any other error ends the search.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace sl
