#pragma once
// Little-endian readers and writers over byte buffers. Every read is bounds-checked:
// a reader never touches a byte past the end of its span.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace orv {

// Loads an arithmetic value stored little-endian at p (which must hold sizeof(T) bytes).
template <typename T>
T LoadLE(const std::uint8_t* p)
{
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return std::bit_cast<T>(u);
}

// Stores an arithmetic value little-endian at p (which must hold sizeof(T) bytes).
template <typename T>
void StoreLE(std::uint8_t* p, T value)
{
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const U u = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Sequential reader. A read that does not fit leaves the position unchanged and returns false.
class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos == m_data.size(); }

    template <typename T>
    bool read(T& out)
    {
        if (remaining() < sizeof(T)) return false;
        out = LoadLE<T>(m_data.data() + m_pos);
        m_pos += sizeof(T);
        return true;
    }

    // Hands out the next n bytes as a sub-span.
    bool take(std::size_t n, std::span<const std::uint8_t>& out)
    {
        if (remaining() < n) return false;
        out = m_data.subspan(m_pos, n);
        m_pos += n;
        return true;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

// Appending writer.
class ByteWriter
{
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    template <typename T>
    void write(T value)
    {
        const std::size_t at = m_out.size();
        m_out.resize(at + sizeof(T));
        StoreLE<T>(m_out.data() + at, value);
    }

    void write(std::span<const std::uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

private:
    std::vector<std::uint8_t>& m_out;
};

}  // namespace orv
