/*
 * Reads a file block by block until one byte settles that it is binary, or the end shows it to be
 * text.
 */
#include "publish/transfer_mode.h"

#include "base/bfile.h"
#include "base/clog.h"
#include "net/chost.h"

namespace sl {

int TransferModeOfFile(const std::string& path) {
    BFile file(path, O_RDONLY);
    if (!file.isOpen()) {
        Log().Report(kLogError | kLogBox, "%s\r\n\"%s\"", "Unable to open file", path.c_str());
        return kModeBinary;
    }
    unsigned char block[kBFileBufferSize];
    for (;;) {
        long n = file.read(block, sizeof block);
        if (n < 0) return kModeBinary;
        // The end came without a binary byte, so an empty file counts as ASCII.
        if (n == 0) return kModeAscii;
        for (long i = 0; i < n; ++i) {
            unsigned char c = block[i];
            if ((c < 32 || c > 126) && c != '\t' && c != '\n' && c != '\r') return kModeBinary;
        }
    }
}

}  // namespace sl
