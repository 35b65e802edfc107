#pragma once
// Little-endian binary writing and bounds-checked reading for the game's own
// cache files. The reader never reads past its end: a short or bad buffer
// turns it `failed()` and every later read returns zeros, so a decoder can
// read on and test once at the end.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pl {

static_assert(std::endian::native == std::endian::little,
              "cache files are written in the machine's byte order, which must be little-endian");

class ByteWriter {
public:
    template <typename T>
    void Put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        std::memcpy(m_bytes.data() + at, &value, sizeof(T));
    }
    void PutBytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void PutString(std::string_view s) {
        Put(static_cast<uint32_t>(s.size()));
        PutBytes(s.data(), s.size());
    }
    template <typename T>
    void PutArray(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        Put(static_cast<uint32_t>(values.size()));
        PutBytes(values.data(), values.size() * sizeof(T));
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    template <typename T>
    T Get() {
        static_assert(std::is_trivially_copyable_v<T>);
        T value{};
        if (Take(sizeof(T)))
            std::memcpy(&value, m_bytes.data() + m_at - sizeof(T), sizeof(T));
        return value;
    }
    bool Bool() { return Get<uint8_t>() != 0; }
    // A count of items of `itemSize` bytes each that must still fit in what
    // is left; a count that cannot is a damaged buffer, never a huge allocation.
    uint32_t Count(size_t itemSize) {
        const uint32_t n = Get<uint32_t>();
        if (itemSize > 0 && n > remaining() / itemSize) {
            m_failed = true;
            return 0;
        }
        return n;
    }
    std::string String() {
        const uint32_t n = Count(1);
        std::string s;
        if (Take(n))
            s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at - n), n);
        return s;
    }
    template <typename T>
    std::vector<T> Array() {
        const uint32_t n = Count(sizeof(T));
        std::vector<T> values(n);
        if (n > 0 && Take(n * sizeof(T)))
            std::memcpy(values.data(), m_bytes.data() + m_at - n * sizeof(T), n * sizeof(T));
        return values;
    }
    void Fail() { m_failed = true; }
    bool failed() const { return m_failed; }
    size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_at; }
    // True when everything was read and nothing failed.
    bool done() const { return !m_failed && m_at == m_bytes.size(); }

private:
    bool Take(size_t n) {
        if (m_failed || n > m_bytes.size() - m_at) {
            m_failed = true;
            return false;
        }
        m_at += n;
        return true;
    }
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_failed = false;
};

}  // namespace pl
