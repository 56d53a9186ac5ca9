#include "platform/ScsiTransport.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char kNodeFolder[] = "/dev/";
constexpr std::string_view kNodePrefix = "sg";
constexpr int kMillisecondsPerSecond = 1000;
/// The low bits of the driver status that say the transfer itself failed (busy, timeout, hard error ...);
/// the sense flag and the suggestions above it are no failure.
constexpr unsigned kDriverFailure = 0x07;

/// The number of a generic SCSI node name ("sg12" gives 12); -1 for any other name.
int NodeNumber(std::string_view name)
{
    if (!name.starts_with(kNodePrefix) || name.size() == kNodePrefix.size())
        return -1;
    const std::string_view digits = name.substr(kNodePrefix.size());
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && end == digits.data() + digits.size() && number >= 0 ? number : -1;
}

class MGenericScsiNode final : public MScsiNode {
public:
    MGenericScsiNode(int descriptor, const sg_scsi_id& id)
        : m_descriptor(descriptor)
        , m_address{id.host_no, id.channel, id.scsi_id, id.lun}
        , m_type(static_cast<uint8_t>(id.scsi_type & 0x1F))
    {
    }
    MGenericScsiNode(const MGenericScsiNode&) = delete;
    MGenericScsiNode& operator=(const MGenericScsiNode&) = delete;
    ~MGenericScsiNode() override { close(m_descriptor); }

    [[nodiscard]] MScsiUnitAddress GetAddress() const override { return m_address; }
    [[nodiscard]] uint8_t GetPeripheralType() const override { return m_type; }

    [[nodiscard]] int Execute(MScsiPassThrough& command) override
    {
        sg_io_hdr_t header{};
        header.interface_id = 'S';
        header.dxfer_direction = command.direction == ScsiDirection::In    ? SG_DXFER_FROM_DEV
                                 : command.direction == ScsiDirection::Out ? SG_DXFER_TO_DEV
                                                                           : SG_DXFER_NONE;
        if (command.dataLength == 0)
            header.dxfer_direction = SG_DXFER_NONE;
        header.cmd_len = command.cdbLength;
        header.cmdp = command.cdb;
        header.dxfer_len = command.dataLength;
        header.dxferp = command.data;
        header.mx_sb_len = command.sense ? command.senseLength : 0;
        header.sbp = command.sense;
        header.timeout = command.timeoutSeconds * kMillisecondsPerSecond;
        if (ioctl(m_descriptor, SG_IO, &header) < 0)
            return errno != 0 ? errno : EIO;
        // The unit never saw the command, or its answer was lost on the way.
        if (header.host_status != 0 || (header.driver_status & kDriverFailure) != 0)
            return EIO;
        command.scsiStatus = header.status;
        command.senseWritten = header.sb_len_wr;
        command.residual = header.resid > 0 ? static_cast<uint32_t>(header.resid) : 0;
        return 0;
    }

private:
    int m_descriptor;
    MScsiUnitAddress m_address;
    uint8_t m_type;
};

class MGenericScsiTransport final : public MScsiTransport {
public:
    [[nodiscard]] std::vector<std::string> ListDeviceNames() override
    {
        std::vector<std::pair<int, std::string>> nodes;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(kNodeFolder, error)) {
            std::string name = entry.path().filename().string();
            if (const int number = NodeNumber(name); number >= 0)
                nodes.emplace_back(number, std::move(name));
        }
        std::sort(nodes.begin(), nodes.end());
        std::vector<std::string> names;
        for (auto& node : nodes)
            names.push_back(std::move(node.second));
        return names;
    }

    [[nodiscard]] std::unique_ptr<MScsiNode> Open(const std::string& name) override
    {
        // Only the nodes of the generic SCSI driver, whatever a settings file names.
        if (NodeNumber(name) < 0)
            return nullptr;
        const std::string path = kNodeFolder + name;
        int descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return nullptr;
        int version = 0;
        sg_scsi_id id{};
        if (ioctl(descriptor, SG_GET_VERSION_NUM, &version) < 0
            || ioctl(descriptor, SG_GET_SCSI_ID, &id) < 0) {
            close(descriptor);
            return nullptr;
        }
        // Reads wait for their answer.
        if (const int flags = fcntl(descriptor, F_GETFL); flags >= 0)
            fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        return std::make_unique<MGenericScsiNode>(descriptor, id);
    }
};

MScsiTransport* theInstalledTransport = nullptr;

} // namespace

MScsiTransport& GetScsiTransport()
{
    static MGenericScsiTransport system;
    return theInstalledTransport ? *theInstalledTransport : system;
}

MScsiTransport* SetScsiTransport(MScsiTransport* transport)
{
    return std::exchange(theInstalledTransport, transport);
}
