// A main for the fuzz targets where libFuzzer is not used: every argument is a
// file, or a folder whose files are taken in name order, and each file is fed
// once to LLVMFuzzerTestOneInput. So the committed corpora run under any
// compiler and under valgrind, and a crashing input replays in a debugger.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool collect(const fs::path& path, std::vector<fs::path>& files)
{
    std::error_code error;
    if (fs::is_directory(path, error)) {
        std::vector<fs::path> inside;
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error))
            if (entry.is_regular_file(error))
                inside.push_back(entry.path());
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
        return !error;
    }
    if (fs::is_regular_file(path, error)) {
        files.push_back(path);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> files;
    for (int k = 1; k < argc; ++k) {
        if (!collect(argv[k], files)) {
            std::cerr << argv[0] << ": cannot read '" << argv[k] << "'\n";
            return 2;
        }
    }
    if (files.empty()) {
        std::cerr << "usage: " << argv[0] << " FILE_OR_FOLDER...\n";
        return 2;
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        if (in.bad()) {
            std::cerr << argv[0] << ": cannot read '" << file.string() << "'\n";
            return 2;
        }
        // An empty vector's data() may be null; libFuzzer never passes null.
        static const std::uint8_t nothing = 0;
        const auto* data =
            bytes.empty() ? &nothing : reinterpret_cast<const std::uint8_t*>(bytes.data());
        LLVMFuzzerTestOneInput(data, bytes.size());
    }
    std::cout << "replayed " << files.size() << " inputs\n";
    return 0;
}
