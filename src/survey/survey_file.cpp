/*
 * Writes and reads the survey file image: the magic, five length-prefixed UTF-16 strings, a
 * counted list of 108-byte survey records and a counted list of 20-byte Synchronizer records, all
 * little-endian. Parse is a template over two byte sources, one over an image in memory and one
 * over an open file, so loading and deserializing share one path. Parse gathers everything in a
 * local Survey and moves it into the caller's only at the end, which is what leaves `out`
 * untouched on failure. Writing sizes the whole image first, then fills it through a moving
 * pointer.
 */
#include "orv/survey/survey_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "orv/survey/byte_io.h"
#include "orv/survey/file_io.h"

namespace orv {
namespace {

// Five bytes with no terminating zero, so sizeof kMagic is 5.
constexpr std::uint8_t kMagic[] = {'D', 'V', 'O', 'R', 'V'};
constexpr const char* kFormatMismatch = "Data format mismatch, Please reselect\n数据格式不匹配，请重新选择";

// Records are parsed in batches so a file source never holds more than one batch.
constexpr std::size_t kRecordBatch = 4096;

Error Truncated(std::string_view item)
{
    return Error(ErrorKind::Truncated, "The survey file ends early: its " + std::string(item) + " is incomplete.");
}

// ---------------------------------------------------------------------------------------
// Byte sources. Both hand out the next n bytes as a span, valid until the next call, and
// know how many bytes remain, so every count is checked before anything is reserved.

class MemorySource
{
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : m_reader(data) {}
    std::uint64_t remaining() const { return m_reader.remaining(); }
    std::size_t consumed() const { return m_reader.position(); }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) { return m_reader.take(n, out); }

private:
    ByteReader m_reader;
};

class FileSource
{
public:
    // The remaining count starts at the size at opening and drops only as bytes are taken; it is
    // never read again from the file.
    explicit FileSource(InputFile& file) : m_file(file), m_remaining(file.size()) {}
    std::uint64_t remaining() const { return m_remaining; }

    bool take(std::size_t n, std::span<const std::uint8_t>& out)
    {
        // Refused before any read, so a request larger than the file never grows the buffer.
        if (n > m_remaining) return false;
        // One buffer is reused, so each take overwrites the bytes of the previous span; that is
        // why a span is good only until the next call.
        m_buffer.resize(n);
        if (!m_file.read(m_buffer)) return false;  // error, or the file shrank while being read
        m_remaining -= n;
        out = std::span<const std::uint8_t>(m_buffer.data(), n);
        return true;
    }

private:
    InputFile& m_file;
    std::uint64_t m_remaining;
    std::vector<std::uint8_t> m_buffer;
};

// ---------------------------------------------------------------------------------------
// Parsing.

template <typename Source>
bool ReadU32(Source& src, std::uint32_t& value)
{
    std::span<const std::uint8_t> bytes;
    if (!src.take(4, bytes)) return false;
    value = LoadLE<std::uint32_t>(bytes.data());
    return true;
}

template <typename Source>
std::optional<Error> ReadString(Source& src, std::string_view item, std::u16string& out)
{
    // The prefix counts UTF-16 code units, so the byte count is twice it: 3 units take 6 bytes.
    std::uint32_t units = 0;
    if (!ReadU32(src, units)) return Truncated(item);
    std::span<const std::uint8_t> bytes;
    // The 64-bit check runs first, so a prefix such as 0xFFFFFFFF fails as truncated before any
    // size_t product is formed or any string is sized.
    if (std::uint64_t{units} * 2 > src.remaining() || !src.take(std::size_t{units} * 2, bytes)) return Truncated(item);
    out.resize(units);
    // Each unit is read as is; the text is not checked as UTF-16.
    for (std::size_t i = 0; i < units; ++i) out[i] = LoadLE<char16_t>(bytes.data() + 2 * i);
    return std::nullopt;
}

// The leading decimal integer of a number item, the way the C library reads it from the
// narrow form of the text (a code unit outside ASCII narrows to '?'), kept to 16 bits.
std::int16_t ShortFromText(const std::u16string& text)
{
    auto narrow = [](char16_t u) { return u < 0x80 ? static_cast<char>(u) : '?'; };
    // Space and '\t' through '\r', the blanks of the C locale.
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t i = 0;
    while (i < text.size() && isBlank(narrow(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (narrow(text[i]) == '+' || narrow(text[i]) == '-')) {
        negative = narrow(text[i]) == '-';
        ++i;
    }
    std::uint16_t value = 0;  // modulo 65536 throughout
    for (; i < text.size(); ++i) {
        const char c = narrow(text[i]);
        // The first non-digit ends the number and the rest is ignored: "30s" gives 30, and text
        // without digits, such as "abc", gives 0.
        if (c < '0' || c > '9') break;
        // "70000" gives 70000 mod 65536 = 4464.
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(c - '0'));
    }
    // Negation is modulo 65536 too: "-5" gives 65531, which the cast below reads as -5.
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    // Values 32768 to 65535 read as negative: "40000" gives -25536.
    return static_cast<std::int16_t>(value);
}

// Reads the items in file order and returns at the first failure.
template <typename Source>
std::optional<Error> Parse(Source& src, Survey& out)
{
    std::span<const std::uint8_t> magic;
    // A file too short for the magic and a wrong magic give the same format error.
    if (!src.take(sizeof kMagic, magic) || !std::equal(magic.begin(), magic.end(), std::begin(kMagic)))
        return Error(ErrorKind::BadFormat, kFormatMismatch);

    Survey s;
    if (auto e = ReadString(src, "rig number", s.rigNo)) return e;
    if (auto e = ReadString(src, "well number", s.wellNo)) return e;
    if (auto e = ReadString(src, "probe number", s.probeNo)) return e;
    std::u16string number;
    if (auto e = ReadString(src, "sample delay", number)) return e;
    // Delay and interval are stored as text and converted here; `number` is reused for both.
    s.sampleDelay = ShortFromText(number);
    if (auto e = ReadString(src, "sample interval", number)) return e;
    s.sampleInterval = ShortFromText(number);

    std::uint32_t count = 0;
    if (!ReadU32(src, count)) return Truncated("record count");
    // The limit keeps the list's byte size within 32 bits: 39,768,215 × 108 = 4,294,967,220, below
    // 2^32.
    if (count > kMaxSurveyRecords)
        return Error(ErrorKind::TooLarge, "The survey file announces " + std::to_string(count) + " records; at most " +
                                              std::to_string(kMaxSurveyRecords) + " can be loaded.");
    // Checked in 64 bits against the bytes left before the reserve, so a count the file cannot
    // hold reserves nothing.
    if (std::uint64_t{count} * SurveyRecord::kImageSize > src.remaining()) return Truncated("survey record list");
    s.records.reserve(count);
    for (std::size_t done = 0; done < count;) {
        // 4096 records are 442,368 bytes, the most a FileSource buffers at once; 10,000 records
        // are read as 4096, 4096 and 1808.
        const std::size_t batch = std::min<std::size_t>(kRecordBatch, count - done);
        std::span<const std::uint8_t> bytes;
        if (!src.take(batch * SurveyRecord::kImageSize, bytes)) return Truncated("survey record list");
        for (std::size_t i = 0; i < batch; ++i)
            s.records.push_back(
                SurveyRecord::decode(bytes.subspan(i * SurveyRecord::kImageSize).first<SurveyRecord::kImageSize>()));
        done += batch;
    }

    if (!ReadU32(src, count)) return Truncated("Synchronizer record count");
    // This count has no limit of its own; only the bytes left bound it.
    if (std::uint64_t{count} * SyncRecord::kImageSize > src.remaining()) return Truncated("Synchronizer record list");
    std::span<const std::uint8_t> bytes;
    // The Synchronizer list is taken in one piece, not in batches.
    if (!src.take(std::size_t{count} * SyncRecord::kImageSize, bytes)) return Truncated("Synchronizer record list");
    s.syncRecords.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        s.syncRecords.push_back(
            SyncRecord::decode(bytes.subspan(i * SyncRecord::kImageSize).first<SyncRecord::kImageSize>()));

    // The only write to `out`; any bytes after the Synchronizer list are not read and are no
    // error.
    out = std::move(s);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Writing.

std::u16string DecimalText(std::int16_t value)
{
    // Eight chars hold the longest 16-bit text, "-32768", and its terminator.
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    return std::u16string(text, text + n);
}

std::size_t StringItemSize(const std::u16string& s)
{
    // A 4-byte unit count plus 2 bytes per unit, the layout ReadString reads.
    return 4 + 2 * s.size();
}

}  // namespace

std::vector<std::uint8_t> SerializeSurvey(const Survey& survey)
{
    // The delay and interval are written as decimal text, 30 as "30", which ShortFromText reads
    // back as the same value.
    const std::u16string delay = DecimalText(survey.sampleDelay);
    const std::u16string interval = DecimalText(survey.sampleInterval);
    const std::u16string* strings[] = {&survey.rigNo, &survey.wellNo, &survey.probeNo, &delay, &interval};

    // The whole size is summed first, so the image is allocated once and filled in place.
    std::size_t size = sizeof kMagic + 4 + survey.records.size() * SurveyRecord::kImageSize + 4 +
                       survey.syncRecords.size() * SyncRecord::kImageSize;
    for (const std::u16string* s : strings) size += StringItemSize(*s);
    std::vector<std::uint8_t> image(size);

    std::uint8_t* p = image.data();
    std::copy(std::begin(kMagic), std::end(kMagic), p);
    p += sizeof kMagic;
    for (const std::u16string* s : strings) {
        // Each size must fit in 32 bits; SaveSurveyFile checks the sizes before calling.
        StoreLE(p, static_cast<std::uint32_t>(s->size()));
        p += 4;
        for (char16_t u : *s) {
            StoreLE(p, static_cast<std::uint16_t>(u));
            p += 2;
        }
    }
    StoreLE(p, static_cast<std::uint32_t>(survey.records.size()));
    p += 4;
    for (const SurveyRecord& r : survey.records) {
        r.encode(std::span<std::uint8_t, SurveyRecord::kImageSize>(p, SurveyRecord::kImageSize));
        p += SurveyRecord::kImageSize;
    }
    StoreLE(p, static_cast<std::uint32_t>(survey.syncRecords.size()));
    p += 4;
    for (const SyncRecord& r : survey.syncRecords) {
        r.encode(std::span<std::uint8_t, SyncRecord::kImageSize>(p, SyncRecord::kImageSize));
        p += SyncRecord::kImageSize;
    }
    return image;
}

std::optional<Error> DeserializeSurvey(std::span<const std::uint8_t> image, Survey& out)
{
    MemorySource src(image);
    return Parse(src, out);
}

std::optional<Error> LoadSurveyFile(const std::filesystem::path& path, Survey& out)
{
    InputFile file;
    if (auto error = file.open(path)) return error;
    FileSource src(file);
    auto error = Parse(src, out);
    // A failed read also shows up as a short take, so when the file reports a read error, that
    // error is returned in place of the parse's.
    if (error && file.ioError()) return file.ioError();
    return error;
}

std::optional<Error> SaveSurveyFile(const std::filesystem::path& path, const Survey& survey)
{
    // Never write a file that loading would refuse.
    if (survey.records.size() > kMaxSurveyRecords)
        return Error(ErrorKind::TooLarge, "A survey file holds at most " + std::to_string(kMaxSurveyRecords) +
                                              " records; this survey has " + std::to_string(survey.records.size()) +
                                              ".");
    // The other counts are bounded only by their 32-bit prefixes.
    constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
    if (survey.syncRecords.size() > kMaxCount || survey.rigNo.size() > kMaxCount || survey.wellNo.size() > kMaxCount ||
        survey.probeNo.size() > kMaxCount)
        return Error(ErrorKind::TooLarge, "The survey is too large for a survey file.");

    return ReplaceFileContents(path, SerializeSurvey(survey));
}

bool HasSurveyFileExtension(const std::filesystem::path& path)
{
    // Only the last path component is tested.
    const std::string name = PathText(path.filename());
    const std::size_t dot = name.rfind('.');
    // The last dot must leave exactly three characters: "A.DVM" passes this test, "A.DVMX" and "A"
    // do not.
    if (dot == std::string::npos || name.size() - dot != 4) return false;
    const std::string_view ext = std::string_view(name).substr(dot + 1);
    constexpr std::string_view kExtension = "dvm";
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = ext[i];
        // ASCII lowering independent of the locale, so "Dvm" matches.
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kExtension[i]) return false;
    }
    return true;
}

}  // namespace orv
