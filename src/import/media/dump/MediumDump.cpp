/*
 * Copies a disc's blocks into one file, or a tape's files into one file each. DumpMedium picks the
 * way by device type, and both ways ask for their parameters before they create any file. A disc
 * is read in chunks, and unreadable blocks are replaced by a fill so that later blocks keep their
 * place. For a tape, MTapeDump positions itself at the first chosen file of a partition and then
 * appends record after record until a filemark, the end of the tape or an error; the Step values
 * carry that outcome up to DumpPartition, which decides whether to go on.
 */
#include "import/media/dump/MediumDump.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MFileStream.h"
#include "import/media/dump/MDumpDialogs.h"
#include "import/scsi/MScsiDevice.h"
#include "platform/FileFailures.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kDiscBufferBytes = 65536;
constexpr uint8_t kUnreadableFill = 0x57;
constexpr uint32_t kTapeBufferBytes = 8192;
/// READ(6) transfers at most this many bytes, so no tape record is longer.
constexpr uint32_t kLongestRecord = 0xFFFFFF;
constexpr size_t kLongestName = 256;
/// Partition numbers are bytes.
constexpr int kMostPartitions = 256;
constexpr uint8_t kSpaceBlocks = 0;
constexpr uint8_t kSpaceFilemarks = 1;

MPathName DumpPath(const MPathName& folder, const std::string& name)
{
    MPathName path = MPathName::Directory(folder.GetDirectory());
    path.SetName(name, kLongestName);
    path.SetExtension(".dmp");
    return path;
}

// Returns false, like ReportWriteError, so that a caller can report and fail in one statement.
bool ReportOpenError(const MPathName& path)
{
    Errorf("Could not open the file '%s'%s", path.GetFullPath().c_str(), SaveFailureNote(path).c_str());
    return false;
}

bool ReportWriteError(const MPathName& path)
{
    Errorf("Error writing to file '%s' !%s", path.GetFullPath().c_str(), SaveFailureNote(path).c_str());
    return false;
}

/// Reads `count` blocks from `first` into `buffer`, block by block when they cannot be read at once, so that
/// only the unreadable blocks keep the fill.
void ReadDiscChunk(MScsiDevice& disc, uint8_t* buffer, uint32_t first, uint32_t count, uint32_t blockSize)
{
    const int64_t bytes = static_cast<int64_t>(count) * blockSize;
    std::fill_n(buffer, bytes, kUnreadableFill);
    if (disc.ReadBlocks(buffer, first, count) == bytes)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* block = buffer + static_cast<size_t>(i) * blockSize;
        std::fill_n(block, blockSize, kUnreadableFill);
        // A failed read may have left part of a block in the buffer. The fill is put back, so that
        // a block in the dump is either whole or all fill.
        if (disc.ReadBlocks(block, first + i, 1) != blockSize)
            std::fill_n(block, blockSize, kUnreadableFill);
    }
}

// Tries partitions 0, 1, 2 ... until one cannot be located: with two partitions, 0 and 1 succeed,
// 2 fails and the count is 2. A tape that refuses even the first gives 0. The limit of 256 also
// keeps the number from wrapping round to partition 0. Afterwards the tape is sent back to
// partition 0.
int CountPartitions(MScsiDevice& tape)
{
    int count = 0;
    while (count < kMostPartitions && tape.Locate(0, static_cast<uint8_t>(count), true, true))
        ++count;
    tape.Locate(0, 0, true, true);
    return count;
}

/// The dump of the chosen files of a tape, partition by partition.
class MTapeDump {
public:
    MTapeDump(MScsiDevice& tape, const MPathName& folder, const MTapeDumpParams& params)
        : m_tape(tape)
        , m_folder(folder)
        , m_params(params)
    {
    }

    bool DumpPartition(uint8_t partition);

private:
    // Continue reads on in the same file, and FileDone goes on to the next one. EndOfTape still
    // closes the current file properly. Failed means that the user has already been told, so
    // callers only pass it on.
    enum class Step { Continue, FileDone, EndOfTape, Failed };

    [[nodiscard]] MPathName FilePath(uint8_t partition, int32_t file) const;
    Step DumpFile(int32_t file, MFileStream& output);
    Step ReadRecord(int32_t file, MFileStream& output);
    /// After a read that failed: what the device's error says of the file.
    Step HandleReadError(int32_t file, MFileStream& output);
    /// Reads the record that did not fit into the buffer again, whole, and appends it.
    Step RereadLongRecord(uint32_t recordLength, MFileStream& output);
    Step Append(uint32_t count, MFileStream& output);

    // The device, folder and parameters are held by reference and must outlive the dump.
    MScsiDevice& m_tape;
    const MPathName& m_folder;
    const MTapeDumpParams& m_params;
    // Grows when a longer record turns up, and stays that large for the rest of the dump.
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(kTapeBufferBytes);
};

// File and partition numbers count from 0 inside and from 1 in names. The partition appears only
// when several are copied, where it keeps their files from sharing a name.
MPathName MTapeDump::FilePath(uint8_t partition, int32_t file) const
{
    const char* name = m_params.baseName.c_str();
    return DumpPath(m_folder, m_params.partitions.size() > 1
                                  ? Sprintf("%s-partition%d-%04d", name, partition + 1, file + 1)
                                  : Sprintf("%s-%04d", name, file + 1));
}

bool MTapeDump::DumpPartition(uint8_t partition)
{
    // A tape without partitions may not know LOCATE at all; its only partition starts where it rewinds to.
    const bool atStart = m_tape.Locate(0, partition, true, true) || (partition == 0 && m_tape.Rewind());
    // From the partition's start, passing n filemarks leads to the start of file n; a first file
    // of 2 skips two of them.
    if (!atStart || !m_tape.Space(m_params.firstFile, kSpaceFilemarks)) {
        Warnf("Could not skip to file number %d.\nThe file does probably not exist !",
              m_params.firstFile + 1);
        return false;
    }
    int32_t file = m_params.firstFile;
    Step end = Step::FileDone;
    {
        // The surrounding block ends the progress pass before the closing message is shown.
        const MProgressPass pass(m_params.firstFile, m_params.lastFile, "Partition %d", partition + 1);
        for (; file <= m_params.lastFile; ++file) {
            pass.Step();
            const MPathName path = FilePath(partition, file);
            MFileStream output;
            if (!output.OpenWrite(path))
                return ReportOpenError(path);
            end = DumpFile(file, output);
            if (end == Step::Failed)
                return false;
            // Closed explicitly, so that a failure at this point is reported too, and done before
            // the end-of-tape test, so that the last file is covered as well.
            if (!output.Close())
                return ReportWriteError(path);
            if (end == Step::EndOfTape)
                break;
        }
    }
    if (end == Step::EndOfTape)
        Informf("Reached the end of the tape.\n%d files read.", file + 1);
    // Reaching the end of the tape counts as success, so the remaining partitions are still
    // copied.
    return true;
}

MTapeDump::Step MTapeDump::DumpFile(int32_t file, MFileStream& output)
{
    Step step = Step::Continue;
    while (step == Step::Continue)
        step = ReadRecord(file, output);
    return step;
}

MTapeDump::Step MTapeDump::ReadRecord(int32_t file, MFileStream& output)
{
    uint32_t count = 0;
    bool endOfMedium = false;
    bool filemark = false;
    if (!m_tape.ReadRecord(m_buffer.data(), static_cast<uint32_t>(m_buffer.size()), count, endOfMedium,
                           filemark))
        return HandleReadError(file, output);
    // The bytes are written before the marks are looked at, so that data delivered together with a
    // filemark or the end of the medium are not lost.
    if (Append(count, output) == Step::Failed)
        return Step::Failed;
    if (filemark)
        return Step::FileDone;
    // A record without bytes would not move the tape on.
    return endOfMedium || count == 0 ? Step::EndOfTape : Step::Continue;
}

// Two conditions are not treated as plain errors: blank tape, where the user decides, and a record
// longer than the buffer, which is read again. Anything else ends the dump.
MTapeDump::Step MTapeDump::HandleReadError(int32_t file, MFileStream& output)
{
    const uint32_t error = m_tape.GetLastError();
    const bool isCondition = ScsiError::ClassOf(error) == ScsiError::kCondition;
    const uint32_t detail = ScsiError::DetailOf(error);
    if (isCondition && (detail & ScsiError::kBlankCheck) != 0) {
        const Answer answer = MessageBoxf(
            {MessageIcon::Question, MessageButtons::YesNo, 1},
            "Found blank data on the tape while reading file number %d.\nThis can mean the end of the tape "
            "or "
            "just a gap between files.\nYou can skip this data but on some tapes this will take a very long "
            "time !\n\nWould you like to skip this data ?",
            file + 1);
        // Either answer ends the current output file with what it holds so far; Yes first moves
        // the tape past the next filemark. The message names file + 2, the following file counted
        // from 1.
        if (answer == Answer::Yes && !m_tape.Space(1, kSpaceFilemarks)) {
            Warnf("Could not skip to file number %d.\nThe file does probably not exist !", file + 2);
            return Step::EndOfTape;
        }
        return Step::FileDone;
    }
    if (isCondition && (detail & ScsiError::kIncorrectLength) != 0) {
        // The sense information is the requested length minus the real one, so it is negative for
        // a long record: 8192 - (-2048) = 10240. The test below admits only lengths that exceed
        // the buffer, and its upper limit keeps a nonsensical value from causing a huge
        // allocation.
        const int64_t recordLength = static_cast<int64_t>(m_buffer.size()) - m_tape.GetSenseInformation();
        if (recordLength > std::ssize(m_buffer) && recordLength <= kLongestRecord)
            return RereadLongRecord(static_cast<uint32_t>(recordLength), output);
    }
    Errorf("Error reading tape.");
    return Step::Failed;
}

MTapeDump::Step MTapeDump::RereadLongRecord(uint32_t recordLength, MFileStream& output)
{
    std::vector<uint8_t> record(recordLength);
    uint32_t count = 0;
    bool endOfMedium = false;
    bool filemark = false;
    // The failed read has already moved the tape past the record, so it steps back one block
    // first. Anything less than the whole record is a failure, since a partial one would leave a
    // gap in the file.
    if (!m_tape.Space(-1, kSpaceBlocks)
        || !m_tape.ReadRecord(record.data(), recordLength, count, endOfMedium, filemark)
        || count != recordLength) {
        Errorf("Error reading tape.");
        return Step::Failed;
    }
    // Append writes from m_buffer, so the record must be moved there first. The larger buffer then
    // takes further records of this length in a single read.
    m_buffer = std::move(record);
    return Append(count, output);
}

// Writes the first `count` bytes of m_buffer, so `count` must not exceed its size. Zero bytes are
// no error and write nothing.
MTapeDump::Step MTapeDump::Append(uint32_t count, MFileStream& output)
{
    if (count > 0 && output.Write(m_buffer.data(), count) != count) {
        ReportWriteError(output.GetPathName());
        return Step::Failed;
    }
    return Step::Continue;
}

} // namespace

bool DumpDiscToFile(MScsiDevice& disc, const std::string& label, const MPathName& folder)
{
    MDumpDialogs* dialogs = MServiceSlot<MDumpDialogs>::Get();
    MDiscDumpParams params;
    if (!dialogs || !dialogs->AskDiscDump(folder, params))
        return false;
    const uint32_t blockSize = disc.GetLogicalBlockSize();
    // The checks also protect the code below: the block size is a divisor, and the clamp needs a
    // range of at least one block.
    if (blockSize == 0 || params.firstBlock < 0 || params.lastBlock < params.firstBlock)
        return false;

    const MPathName path = DumpPath(folder, label);
    MFileStream output;
    // Said as for a tape file: otherwise the dump would end without a word.
    if (!output.OpenWrite(path))
        return ReportOpenError(path);
    // Kept in 64 bits, because stepping by a chunk past a last block near the 32-bit limit would
    // overflow.
    const int64_t first = params.firstBlock;
    const int64_t last = params.lastBlock;
    // Blocks of 2048 bytes give chunks of 65536 / 2048 = 32. A range of 10 blocks lowers that to
    // 10, and blocks larger than the buffer size are read one at a time.
    const int64_t chunk = std::clamp<int64_t>(kDiscBufferBytes / blockSize, 1, last - first + 1);
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk) * blockSize);
    const MProgressPass pass(static_cast<double>(first), static_cast<double>(last), "Dumping '%s' to file %s",
                             label.c_str(), path.GetFullPath().c_str());
    for (int64_t block = first; block <= last; block += chunk) {
        // The last chunk may be shorter: blocks 0 to 99 are read as 32, 32, 32 and 4.
        const auto count = static_cast<uint32_t>(std::min(chunk, last - block + 1));
        ReadDiscChunk(disc, buffer.data(), static_cast<uint32_t>(block), count, blockSize);
        const size_t bytes = static_cast<size_t>(count) * blockSize;
        if (output.Write(buffer.data(), bytes) != bytes)
            return ReportWriteError(path);
        pass.SetPosition(static_cast<double>(block));
    }
    return output.Close() || ReportWriteError(path);
}

bool DumpTapeToFiles(MScsiDevice& tape, const MPathName& folder)
{
    tape.Rewind();
    // Counted before the dialog, which needs the number. This moves the tape, but DumpPartition
    // finds its own start again.
    const int partitions = CountPartitions(tape);
    MDumpDialogs* dialogs = MServiceSlot<MDumpDialogs>::Get();
    MTapeDumpParams params{.baseName = tape.GetVendorId()};
    if (!dialogs || !dialogs->AskTapeDump(partitions, params))
        return false;
    if (params.firstFile < 0 || params.lastFile < params.firstFile)
        return false;
    // With no partition chosen, as on a tape that names none, the first one is copied.
    if (params.partitions.empty())
        params.partitions.push_back(0);

    MTapeDump dump(tape, folder, params);
    // Stops at the first partition that fails; later ones are not tried.
    return std::all_of(params.partitions.begin(), params.partitions.end(),
                       [&](uint8_t partition) { return dump.DumpPartition(partition); });
}

bool DumpMedium(MScsiDevice* device, const std::string& label, const MPathName& folder)
{
    if (!device)
        return false;
    FileFailures::Forget();
    switch (device->GetPeripheralType()) {
    case ScsiPeripheral::kTape:
        return DumpTapeToFiles(*device, folder);
    case ScsiPeripheral::kWriteOnce:
    case ScsiPeripheral::kOptical:
        return DumpDiscToFile(*device, label, folder);
    default:
        return false;
    }
}
