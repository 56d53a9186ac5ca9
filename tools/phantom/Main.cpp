/*
 * Reads a folder and pairs of option and value from the command line, then writes the phantom scan
 * there as DICOM. Arguments pass through SetOption into a PhantomOptions, and nothing is written
 * unless they were all understood. The exit code tells wrong usage (2) from a failed write.
 */
#include "core/text/Format.h"
#include "phantom/PhantomScan.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kUsageError = 2;

constexpr char kUsage[] = "usage: velonmark-phantom FOLDER [OPTION VALUE]...\n"
                          "Writes a synthetic CT scan of a lower jaw as a DICOM series.\n"
                          "  --columns 512  --rows 512  --slices 400\n"
                          "  --pixel 0.25   --distance 0.2   (millimetres)\n"
                          "  --tilt 0       (degrees)\n"
                          "  --noise 25     (Hounsfield units)\n";

struct Option {
    std::string_view name;
    double least;
    double most;
    void (*set)(PhantomOptions&, double);
};

// Both limits are allowed values. Pixel size and distance start above zero because the scan
// divides by them, and a tilt within 45 degrees keeps its cosine well away from zero.
constexpr Option kOptions[] = {
    {"--columns", 1, 4096,
     [](PhantomOptions& options, double value) { options.columns = TruncateTo(value); }},
    {"--rows", 1, 4096, [](PhantomOptions& options, double value) { options.rows = TruncateTo(value); }},
    {"--slices", 1, 9999, [](PhantomOptions& options, double value) { options.slices = TruncateTo(value); }},
    {"--pixel", 0.01, 20, [](PhantomOptions& options, double value) { options.pixelSize = value; }},
    {"--distance", 0.01, 20, [](PhantomOptions& options, double value) { options.sliceDistance = value; }},
    {"--tilt", -45, 45, [](PhantomOptions& options, double value) { options.gantryTilt = value; }},
    {"--noise", 0, 1000, [](PhantomOptions& options, double value) { options.noise = value; }},
};

// An unknown name, text that is not a number and a value out of range all give false and leave the
// options as they were. When an option is repeated, the last value stays.
bool SetOption(PhantomOptions& options, std::string_view name, std::string_view text)
{
    const auto value = ParseDouble(text);
    for (const Option& option : kOptions) {
        if (option.name == name && value && *value >= option.least && *value <= option.most) {
            option.set(options, *value);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return EXIT_SUCCESS;
    }
    PhantomOptions options;
    // An even count means a folder and complete pairs, so argv[i + 1] exists below. The parity
    // test must come first: without arguments argc is 1 and argv[1] is null.
    bool understood = argc % 2 == 0 && argv[1][0] != '-' && argv[1][0] != '\0';
    for (int i = 2; understood && i < argc; i += 2)
        understood = SetOption(options, argv[i], argv[i + 1]);
    if (!understood) {
        std::fputs(kUsage, stderr);
        return kUsageError;
    }
    if (!WriteDicomSeries(PhantomScan(options), argv[1])) {
        std::fprintf(stderr, "Cannot write to %s\n", argv[1]);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
