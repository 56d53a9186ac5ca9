#pragma once

#include <array>
#include <cstdint>

/// Maps display levels onto a ramp of palette indices, and back. A new table is the identity.
class MByteTable {
public:
    MByteTable() { SetRamp(0, 255); }

    /// Takes effect with the next SetRamp().
    void SetOutputRange(uint8_t low, uint8_t high);
    /// Spreads the inputs from `low` to `high` over the output range.
    void SetRamp(uint8_t low, uint8_t high);
    void Assign(const MByteTable& other) { *this = other; }

    [[nodiscard]] uint8_t operator[](uint8_t input) const { return m_table[input]; }
    [[nodiscard]] uint8_t GetInverse(uint8_t output) const { return m_inverse[output]; }
    /// What is shown where there is no image.
    [[nodiscard]] uint8_t GetBackground() const { return m_table[0]; }
    [[nodiscard]] bool IsIdentity() const { return m_identity; }

    [[nodiscard]] uint8_t GetInputLow() const { return m_inputLow; }
    [[nodiscard]] uint8_t GetInputHigh() const { return m_inputHigh; }
    [[nodiscard]] uint8_t GetOutputLow() const { return m_outputLow; }
    [[nodiscard]] uint8_t GetOutputHigh() const { return m_outputHigh; }

private:
    uint8_t m_inputLow = 0;
    uint8_t m_inputHigh = 255;
    uint8_t m_outputLow = 0;
    uint8_t m_outputHigh = 255;
    bool m_identity = true;
    std::array<uint8_t, 256> m_table;
    std::array<uint8_t, 256> m_inverse;
};
