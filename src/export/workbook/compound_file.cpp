/*
 * Reads and writes compound files, the container that holds the workbook stream. Reader checks the
 * header, loads the sector allocation table (FAT) from the header slots and the DIFAT sectors, and
 * checks the directory tree. It then copies each stream's bytes from its sector chain, or from the
 * mini stream for streams under kMiniCutoff bytes. A CompoundFile is a flat entry list whose index
 * 0 is the root storage; AddRootStream appends a stream under the root and rebuilds the root's
 * child tree, and FindRootStream walks that tree. WriteCompoundFile lays every part out in the
 * 512-byte sectors of a version-3 file and builds allocation tables to match.
 */
#include "orv/workbook/compound_file.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "orv/survey/byte_io.h"

namespace orv::workbook {
namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Special values in allocation tables: end of a chain, a sector holding the FAT, a sector holding
// the DIFAT, and an unused sector.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
// Streams shorter than this many bytes are stored in 64-byte mini sectors inside the mini stream;
// the header must carry the same value.
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::size_t kEntrySize = 128;
// The header itself holds the numbers of the first 109 FAT sectors.
constexpr std::size_t kHeaderDifatSlots = 109;

Error Damaged(const std::string& what)
{
    return Error(ErrorKind::BadFormat, "The workbook file is damaged: " + what + ".");
}

// Compound-file order of names: shorter first, then by upper-cased UTF-16 code units.
char16_t UpperAscii(char16_t c)
{
    // Only ASCII letters are folded; every other code unit compares as it is.
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

int CompareNames(std::u16string_view a, std::u16string_view b)
{
    // Length decides first, so u"B" sorts before u"aa"; names of equal length compare without
    // regard to ASCII case, so u"Book" equals u"BOOK".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = UpperAscii(a[i]), y = UpperAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> image) : m_image(image) {}

    std::optional<Error> read(CompoundFile& out)
    {
        // An image shorter than one 512-byte header, or without the signature, is rejected as not
        // a workbook rather than as damaged.
        if (m_image.size() < 512 || !std::equal(std::begin(kSignature), std::end(kSignature), m_image.begin()))
            return Error(ErrorKind::BadFormat, "The file is not an Excel 97-2003 workbook.");
        const std::uint8_t* h = m_image.data();
        const auto major = LoadLE<std::uint16_t>(h + 0x1A);
        const auto shift = LoadLE<std::uint16_t>(h + 0x1E);
        // Only the pairs version 3 with 512-byte sectors and version 4 with 4096-byte sectors are
        // accepted; the value at 0x38 must equal kMiniCutoff, and the values at 0x1C and 0x20 must
        // equal fixed ones.
        if (LoadLE<std::uint16_t>(h + 0x1C) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) ||
            LoadLE<std::uint16_t>(h + 0x20) != 6 || LoadLE<std::uint32_t>(h + 0x38) != kMiniCutoff)
            return Damaged("its header is not valid");
        m_version = major;
        m_sectorSize = std::size_t{1} << shift;
        // The header takes the first sector-sized slot, so only whole sectors after it count: a
        // 2048-byte image with 512-byte sectors has 3.
        m_sectorCount = m_image.size() >= m_sectorSize ? (m_image.size() - m_sectorSize) / m_sectorSize : 0;

        if (auto error = readFat(h)) return error;

        std::vector<std::uint8_t> directory;
        if (auto error = readChain(LoadLE<std::uint32_t>(h + 0x30), directory)) return error;
        if (directory.empty()) return Damaged("it has no directory");
        CompoundFile file;
        // Each directory entry is 128 bytes, and trailing bytes short of a whole entry are
        // ignored; entry 0 must turn out to be the root.
        const std::size_t entryCount = directory.size() / kEntrySize;
        file.entries.resize(entryCount);
        std::vector<std::uint32_t> starts(entryCount);
        std::vector<std::uint64_t> sizes(entryCount);
        for (std::size_t i = 0; i < entryCount; ++i) {
            if (auto error =
                    parseEntry(directory.data() + i * kEntrySize, entryCount, file.entries[i], starts[i], sizes[i]))
                return error;
        }
        if (file.entries[0].type != CompoundEntry::kRoot) return Damaged("its root storage is missing");
        if (auto error = checkTree(file)) return error;

        // The mini stream and its allocation table.
        std::vector<std::uint8_t> miniStream;
        // The root entry's start and size describe the mini stream, which is read like any large
        // stream; the mini FAT chain starts at the sector given at 0x3C and is read to its end.
        if (auto error = readChain(starts[0], miniStream, sizes[0])) return error;
        std::vector<std::uint32_t> miniFat;
        {
            std::vector<std::uint8_t> bytes;
            if (auto error = readChain(LoadLE<std::uint32_t>(h + 0x3C), bytes)) return error;
            miniFat.resize(bytes.size() / 4);
            for (std::size_t i = 0; i < miniFat.size(); ++i) miniFat[i] = LoadLE<std::uint32_t>(bytes.data() + 4 * i);
        }

        // Streams are read by the size stored in their entries, whether or not checkTree reached
        // them; storages and empty entries carry no data.
        for (std::size_t i = 1; i < entryCount; ++i) {
            CompoundEntry& entry = file.entries[i];
            if (entry.type != CompoundEntry::kStream) continue;
            if (sizes[i] < kMiniCutoff) {
                if (auto error = readMiniChain(starts[i], sizes[i], miniFat, miniStream, entry.data)) return error;
            } else if (auto error = readChain(starts[i], entry.data, sizes[i])) {
                return error;
            }
        }
        out = std::move(file);
        return std::nullopt;
    }

private:
    std::span<const std::uint8_t> sector(std::uint32_t n) const
    {
        // Sector n starts after the header slot, at (n + 1) times the sector size; every caller
        // checks n against m_sectorCount first.
        return m_image.subspan((static_cast<std::size_t>(n) + 1) * m_sectorSize, m_sectorSize);
    }

    std::optional<Error> readFat(const std::uint8_t* h)
    {
        // At most as many FAT sectors as the file holds. Up to 109 of their numbers come from the
        // header, the rest from the DIFAT chain. Each DIFAT sector holds sectorSize/4 - 1 numbers
        // (127 for 512-byte sectors) and ends with the next DIFAT sector's number.
        const std::uint32_t fatCount = LoadLE<std::uint32_t>(h + 0x2C);
        if (fatCount > m_sectorCount) return Damaged("its allocation table is larger than the file");
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < kHeaderDifatSlots && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(LoadLE<std::uint32_t>(h + 0x4C + 4 * i));
        std::uint32_t difat = LoadLE<std::uint32_t>(h + 0x44);
        const std::size_t perSector = m_sectorSize / 4 - 1;
        std::size_t visited = 0;
        while (fatSectors.size() < fatCount) {
            // The visit count caps the DIFAT walk at m_sectorCount steps, so a looping chain ends
            // in an error instead of running on.
            if (difat >= m_sectorCount || ++visited > m_sectorCount) return Damaged("its sector list is broken");
            const auto s = sector(difat);
            for (std::size_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(LoadLE<std::uint32_t>(s.data() + 4 * i));
            difat = LoadLE<std::uint32_t>(s.data() + 4 * perSector);
        }
        // Each FAT sector adds sectorSize/4 entries; m_fat[n] is the sector that follows n in its
        // chain.
        m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
        for (std::uint32_t n : fatSectors) {
            if (n >= m_sectorCount) return Damaged("its allocation table lies outside the file");
            const auto s = sector(n);
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i) m_fat.push_back(LoadLE<std::uint32_t>(s.data() + 4 * i));
        }
        return std::nullopt;
    }

    // Reads the chain from `start`; with `size` given, exactly that many bytes, which the
    // chain must cover.
    std::optional<Error> readChain(std::uint32_t start, std::vector<std::uint8_t>& out,
                                   std::optional<std::uint64_t> size = std::nullopt)
    {
        out.clear();
        // A stated size beyond the whole image is rejected before any reading.
        if (size && *size > m_image.size()) return Damaged("a stream is larger than the file");
        std::uint32_t n = start;
        std::vector<bool> visited(m_sectorCount, false);
        // Without a size the chain is read up to its end marker. With one, reading stops once
        // enough bytes are gathered and the result is trimmed, so a 1000-byte stream reads two
        // 512-byte sectors and keeps 1000 bytes.
        while (n != kEndOfChain && (!size || out.size() < *size)) {
            // visited stops a chain that returns to a sector it already took; n is also checked
            // against the FAT length, which may be shorter than the sector count.
            if (n >= m_sectorCount || n >= m_fat.size() || visited[n]) return Damaged("a sector chain is broken");
            visited[n] = true;
            const auto s = sector(n);
            out.insert(out.end(), s.begin(), s.end());
            n = m_fat[n];
        }
        if (size) {
            if (out.size() < *size) return Damaged("a stream is shorter than its size");
            out.resize(static_cast<std::size_t>(*size));
        }
        return std::nullopt;
    }

    std::optional<Error> readMiniChain(std::uint32_t start, std::uint64_t size,
                                       const std::vector<std::uint32_t>& miniFat,
                                       const std::vector<std::uint8_t>& miniStream, std::vector<std::uint8_t>& out)
    {
        out.clear();
        out.reserve(static_cast<std::size_t>(size));
        std::uint32_t n = start;
        std::vector<bool> visited(miniFat.size(), false);
        while (out.size() < size) {
            // The walk ends by size rather than by an end marker, and each mini sector must lie
            // wholly inside the mini stream.
            if (n >= miniFat.size() || visited[n] ||
                (static_cast<std::size_t>(n) + 1) * kMiniSectorSize > miniStream.size())
                return Damaged("a small stream's chain is broken");
            visited[n] = true;
            // The last mini sector gives only what is left: a 100-byte stream takes 64 bytes, then
            // 36.
            const std::size_t take =
                std::min<std::size_t>(kMiniSectorSize, static_cast<std::size_t>(size) - out.size());
            const auto* p = miniStream.data() + static_cast<std::size_t>(n) * kMiniSectorSize;
            out.insert(out.end(), p, p + take);
            n = miniFat[n];
        }
        return std::nullopt;
    }

    std::optional<Error> parseEntry(const std::uint8_t* p, std::size_t entryCount, CompoundEntry& entry,
                                    std::uint32_t& start, std::uint64_t& size) const
    {
        // Only the four known entry types are accepted; an empty entry returns at once and has no
        // other field read.
        const auto type = p[0x42];
        switch (type) {
        case CompoundEntry::kEmpty:
        case CompoundEntry::kStorage:
        case CompoundEntry::kStream:
        case CompoundEntry::kRoot: entry.type = static_cast<CompoundEntry::Type>(type); break;
        default: return Damaged("a directory entry has an unknown type");
        }
        if (entry.type == CompoundEntry::kEmpty) return std::nullopt;
        const auto nameBytes = LoadLE<std::uint16_t>(p + 0x40);
        // The stored length counts bytes including a terminating character, at most 64; the loop
        // drops that last character, so a length of 10 gives 4 characters.
        if (nameBytes > 64 || nameBytes % 2 != 0) return Damaged("a directory entry has a bad name");
        for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i) entry.name.push_back(LoadLE<char16_t>(p + 2 * i));
        entry.color = p[0x43];
        entry.left = LoadLE<std::uint32_t>(p + 0x44);
        entry.right = LoadLE<std::uint32_t>(p + 0x48);
        entry.child = LoadLE<std::uint32_t>(p + 0x4C);
        // Links must be kNoEntry or an index inside the directory, which lets checkTree and
        // CollectChildren index entries by them.
        for (std::uint32_t link : {entry.left, entry.right, entry.child})
            if (link != kNoEntry && link >= entryCount) return Damaged("a directory link points outside the directory");
        std::memcpy(entry.classId.data(), p + 0x50, 16);
        entry.stateBits = LoadLE<std::uint32_t>(p + 0x60);
        entry.created = LoadLE<std::uint64_t>(p + 0x64);
        entry.modified = LoadLE<std::uint64_t>(p + 0x6C);
        start = LoadLE<std::uint32_t>(p + 0x74);
        size = LoadLE<std::uint64_t>(p + 0x78);
        if (m_version == 3) size &= 0xFFFFFFFFu;  // the high half is not used in version 3
        return std::nullopt;
    }

    // Every entry reached from the root is reached once, and is a storage or a stream.
    static std::optional<Error> checkTree(const CompoundFile& file)
    {
        // A depth-first walk from the root over left, right and child links. An entry reached
        // twice, whether through a cycle or through two parents, counts as a loop; the root starts
        // as seen, so it can never be reached again. Entries that are never reached are not
        // reported.
        std::vector<bool> seen(file.entries.size(), false);
        std::vector<std::uint32_t> pending{0};
        seen[0] = true;
        while (!pending.empty()) {
            const CompoundEntry& entry = file.entries[pending.back()];
            pending.pop_back();
            for (std::uint32_t link : {entry.left, entry.right, entry.child}) {
                if (link == kNoEntry) continue;
                if (seen[link]) return Damaged("its directory tree has a loop");
                const auto type = file.entries[link].type;
                if (type != CompoundEntry::kStorage && type != CompoundEntry::kStream)
                    return Damaged("its directory tree reaches an empty entry");
                seen[link] = true;
                pending.push_back(link);
            }
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> m_image;
    // m_version and m_sectorSize come from the header in read and shape sector addressing and
    // entry sizes; readFat fills m_fat before any chain is read.
    int m_version = 3;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fat;
};

// The children of a storage, in tree order.
void CollectChildren(const CompoundFile& file, std::uint32_t node, std::vector<std::uint32_t>& out)
{
    // An in-order walk of the tree formed by the left and right links, so the result follows the
    // tree's sorted order; recursion goes as deep as the tree is tall.
    if (node == kNoEntry) return;
    CollectChildren(file, file.entries[node].left, out);
    out.push_back(node);
    CollectChildren(file, file.entries[node].right, out);
}

}  // namespace

CompoundFile NewCompoundFile()
{
    CompoundFile file;
    CompoundEntry root;
    root.name = u"Root Entry";
    root.type = CompoundEntry::kRoot;
    file.entries.push_back(std::move(root));
    return file;
}

std::optional<Error> ReadCompoundFile(std::span<const std::uint8_t> image, CompoundFile& out)
{
    return Reader(image).read(out);
}

std::uint32_t FindRootStream(const CompoundFile& file, std::u16string_view name)
{
    // Searches only the root's direct children, using the directory's name order as equality; a
    // storage with a matching name is skipped.
    if (file.entries.empty()) return kNoEntry;
    std::vector<std::uint32_t> children;
    CollectChildren(file, file.entries[0].child, children);
    for (std::uint32_t i : children)
        if (file.entries[i].type == CompoundEntry::kStream && CompareNames(file.entries[i].name, name) == 0) return i;
    return kNoEntry;
}

std::uint32_t AddRootStream(CompoundFile& file, std::u16string_view name, std::vector<std::uint8_t> data)
{
    CompoundEntry entry;
    entry.name = std::u16string(name);
    entry.type = CompoundEntry::kStream;
    entry.data = std::move(data);
    const auto index = static_cast<std::uint32_t>(file.entries.size());
    file.entries.push_back(std::move(entry));

    // The root's existing children are gathered, the new entry is added, and all are sorted by
    // CompareNames; the root's tree is then rebuilt from scratch.
    std::vector<std::uint32_t> children;
    CollectChildren(file, file.entries[0].child, children);
    children.push_back(index);
    std::sort(children.begin(), children.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CompareNames(file.entries[a].name, file.entries[b].name) < 0;
    });
    // A balanced tree: all nodes black, except those on an incomplete deepest level,
    // which are red, so every path holds the same number of black nodes.
    std::vector<int> depth(file.entries.size(), 0);
    int deepest = 0;
    // Each range's middle element becomes the subtree root: with five children sorted as 0..4,
    // child 2 sits at depth 0, 1 and 4 at depth 1, and 0 and 3 at depth 2.
    std::function<std::uint32_t(std::size_t, std::size_t, int)> build = [&](std::size_t lo, std::size_t hi, int d) {
        if (lo >= hi) return kNoEntry;
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::uint32_t node = children[mid];
        depth[node] = d;
        deepest = std::max(deepest, d);
        file.entries[node].left = build(lo, mid, d + 1);
        file.entries[node].right = build(mid + 1, hi, d + 1);
        return node;
    };
    file.entries[0].child = build(0, children.size(), 0);
    // The deepest level is full only when the count is 2^(deepest+1) - 1. For five children
    // deepest is 2 and 5 is not 7, so 0 and 3 get colour 0 and the rest get 1; three children make
    // every node 1.
    const bool perfect = children.size() == (std::size_t{1} << (deepest + 1)) - 1;
    for (std::uint32_t node : children) file.entries[node].color = (!perfect && depth[node] == deepest) ? 0 : 1;
    return index;
}

std::vector<std::uint8_t> WriteCompoundFile(const CompoundFile& file)
{
    constexpr std::size_t kSector = 512;
    constexpr std::size_t kPerFatSector = kSector / 4;
    // Rounds up to whole 512-byte sectors: 5000 bytes need 10.
    auto sectorsFor = [](std::size_t bytes) { return (bytes + kSector - 1) / kSector; };

    // Small streams go to the mini stream, the others get sectors of their own.
    const std::size_t entryCount = std::max<std::size_t>(file.entries.size(), 1);
    // entryCount is at least 1, so a directory sector is written even for an empty entry list;
    // streams that get no sectors keep kEndOfChain as their start.
    std::vector<std::uint32_t> starts(entryCount, kEndOfChain);
    std::vector<std::uint32_t> miniFat;
    std::size_t miniSectors = 0;
    std::size_t bigSectors = 0;
    // Big streams get consecutive sector numbers from 0 in entry order. Small streams get
    // consecutive mini sectors, each chain linking k to k + 1, so a 100-byte stream takes 2 mini
    // sectors. Empty streams take neither.
    for (std::size_t i = 1; i < file.entries.size(); ++i) {
        const CompoundEntry& e = file.entries[i];
        if (e.type != CompoundEntry::kStream || e.data.empty()) continue;
        if (e.data.size() < kMiniCutoff) {
            const std::size_t n = (e.data.size() + kMiniSectorSize - 1) / kMiniSectorSize;
            starts[i] = static_cast<std::uint32_t>(miniSectors);
            for (std::size_t k = 0; k < n; ++k)
                miniFat.push_back(k + 1 < n ? static_cast<std::uint32_t>(miniSectors + k + 1) : kEndOfChain);
            miniSectors += n;
        } else {
            starts[i] = static_cast<std::uint32_t>(bigSectors);
            bigSectors += sectorsFor(e.data.size());
        }
    }
    const std::size_t miniBytes = miniSectors * kMiniSectorSize;
    const std::size_t miniContainerSectors = sectorsFor(miniBytes);
    const std::size_t miniFatSectors = sectorsFor(miniFat.size() * 4);
    const std::size_t directorySectors = sectorsFor(entryCount * kEntrySize);
    const std::size_t dataSectors = bigSectors + miniContainerSectors + miniFatSectors + directorySectors;
    std::size_t fatSectors = 0, difatSectors = 0;
    // The FAT must map every sector, including its own and the DIFAT ones, so both grow together
    // until it fits. Each FAT sector maps 128 sectors, and past the 109 header slots each DIFAT
    // sector lists 127 FAT sectors. So 10 data sectors need 1 FAT sector and no DIFAT, while 110
    // FAT sectors need 1 DIFAT sector.
    while (fatSectors * kPerFatSector < dataSectors + fatSectors + difatSectors) {
        ++fatSectors;
        difatSectors = fatSectors > kHeaderDifatSlots
                           ? (fatSectors - kHeaderDifatSlots + kPerFatSector - 2) / (kPerFatSector - 1)
                           : 0;
    }
    const std::size_t total = dataSectors + fatSectors + difatSectors;
    // Sector order: big streams, the mini stream container, the mini FAT, the directory, the FAT,
    // then the DIFAT.
    const std::size_t miniContainerStart = bigSectors;
    const std::size_t miniFatStart = miniContainerStart + miniContainerSectors;
    const std::size_t directoryStart = miniFatStart + miniFatSectors;
    const std::size_t fatStart = directoryStart + directorySectors;
    const std::size_t difatStart = fatStart + fatSectors;

    // One extra sector-sized block at the front holds the header, and at(n) maps sector n past it.
    std::vector<std::uint8_t> image((total + 1) * kSector, 0);
    auto at = [&](std::size_t sectorNo) { return image.data() + (sectorNo + 1) * kSector; };

    // The allocation table.
    std::vector<std::uint32_t> fat(fatSectors * kPerFatSector, kFreeSector);
    auto chain = [&](std::size_t first, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k)
            fat[first + k] = k + 1 < count ? static_cast<std::uint32_t>(first + k + 1) : kEndOfChain;
    };
    for (std::size_t i = 1; i < file.entries.size(); ++i) {
        const CompoundEntry& e = file.entries[i];
        // Only big streams get FAT chains and their bytes here; the zero-filled tail of each
        // stream's last sector stays as padding.
        if (e.type != CompoundEntry::kStream || e.data.size() < kMiniCutoff) continue;
        chain(starts[i], sectorsFor(e.data.size()));
        std::memcpy(at(starts[i]), e.data.data(), e.data.size());
    }
    chain(miniContainerStart, miniContainerSectors);
    chain(miniFatStart, miniFatSectors);
    chain(directoryStart, directorySectors);
    for (std::size_t k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSector;
    for (std::size_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifatSector;
    // The FAT entries are written as one run across the consecutive FAT sectors.
    for (std::size_t k = 0; k < fat.size(); ++k) StoreLE(at(fatStart) + 4 * k, fat[k]);

    // The mini stream and its table.
    for (std::size_t i = 1; i < file.entries.size(); ++i) {
        const CompoundEntry& e = file.entries[i];
        if (e.type != CompoundEntry::kStream || e.data.empty() || e.data.size() >= kMiniCutoff) continue;
        // Each small stream is copied to its first mini sector's place inside the mini container
        // sectors.
        std::memcpy(at(miniContainerStart) + static_cast<std::size_t>(starts[i]) * kMiniSectorSize, e.data.data(),
                    e.data.size());
    }
    // Unused mini FAT slots are filled with 0xFF bytes, which read as kFreeSector.
    std::vector<std::uint8_t> miniFatBytes(miniFatSectors * kSector, 0xFF);
    for (std::size_t k = 0; k < miniFat.size(); ++k) StoreLE(miniFatBytes.data() + 4 * k, miniFat[k]);
    if (!miniFatBytes.empty()) std::memcpy(at(miniFatStart), miniFatBytes.data(), miniFatBytes.size());

    // The directory; unused slots are empty entries.
    std::uint8_t* dir = at(directoryStart);
    // Every 128-byte slot of the directory sectors first gets kNoEntry links, so slots past
    // file.entries and empty entries still link nowhere.
    for (std::size_t i = 0; i < directorySectors * kSector / kEntrySize; ++i) {
        std::uint8_t* p = dir + i * kEntrySize;
        StoreLE(p + 0x44, kNoEntry);
        StoreLE(p + 0x48, kNoEntry);
        StoreLE(p + 0x4C, kNoEntry);
        if (i >= file.entries.size()) continue;
        const CompoundEntry& e = file.entries[i];
        if (e.type == CompoundEntry::kEmpty) continue;
        // Names are cut to 31 characters; the length field also counts a terminating character,
        // whose bytes stay zero from the buffer's initialisation.
        const std::size_t chars = std::min<std::size_t>(e.name.size(), 31);
        for (std::size_t c = 0; c < chars; ++c) StoreLE(p + 2 * c, static_cast<std::uint16_t>(e.name[c]));
        StoreLE(p + 0x40, static_cast<std::uint16_t>((chars + 1) * 2));
        p[0x42] = e.type;
        p[0x43] = e.color;
        StoreLE(p + 0x44, e.left);
        StoreLE(p + 0x48, e.right);
        StoreLE(p + 0x4C, e.child);
        std::memcpy(p + 0x50, e.classId.data(), 16);
        StoreLE(p + 0x60, e.stateBits);
        StoreLE(p + 0x64, e.created);
        StoreLE(p + 0x6C, e.modified);
        if (e.type == CompoundEntry::kRoot) {
            // The root's start and size describe the mini container, or end-of-chain and 0 when
            // there are no small streams.
            StoreLE(p + 0x74, miniBytes ? static_cast<std::uint32_t>(miniContainerStart) : kEndOfChain);
            StoreLE(p + 0x78, static_cast<std::uint64_t>(miniBytes));
        } else if (e.type == CompoundEntry::kStream) {
            StoreLE(p + 0x74, starts[i]);
            StoreLE(p + 0x78, static_cast<std::uint64_t>(e.data.size()));
        }
    }

    // The header, with the first 109 FAT sectors; the rest go to DIFAT sectors.
    std::uint8_t* h = image.data();
    std::memcpy(h, kSignature, 8);
    // Fixed header values for version 3 with 512-byte sectors, that is a shift of 9.
    StoreLE<std::uint16_t>(h + 0x18, 0x3E);
    StoreLE<std::uint16_t>(h + 0x1A, 3);
    StoreLE<std::uint16_t>(h + 0x1C, 0xFFFE);
    StoreLE<std::uint16_t>(h + 0x1E, 9);
    StoreLE<std::uint16_t>(h + 0x20, 6);
    StoreLE(h + 0x2C, static_cast<std::uint32_t>(fatSectors));
    StoreLE(h + 0x30, static_cast<std::uint32_t>(directoryStart));
    StoreLE(h + 0x38, kMiniCutoff);
    StoreLE(h + 0x3C, miniFatSectors ? static_cast<std::uint32_t>(miniFatStart) : kEndOfChain);
    StoreLE(h + 0x40, static_cast<std::uint32_t>(miniFatSectors));
    StoreLE(h + 0x44, difatSectors ? static_cast<std::uint32_t>(difatStart) : kEndOfChain);
    StoreLE(h + 0x48, static_cast<std::uint32_t>(difatSectors));
    // Header slots beyond the FAT sector count are marked free.
    for (std::size_t k = 0; k < kHeaderDifatSlots; ++k)
        StoreLE(h + 0x4C + 4 * k, k < fatSectors ? static_cast<std::uint32_t>(fatStart + k) : kFreeSector);
    std::size_t next = kHeaderDifatSlots;
    for (std::size_t d = 0; d < difatSectors; ++d) {
        std::uint8_t* p = at(difatStart + d);
        // Each DIFAT sector lists the next 127 FAT sector numbers after the header's 109, then
        // links to the next DIFAT sector or ends the chain.
        for (std::size_t k = 0; k + 1 < kPerFatSector; ++k, ++next)
            StoreLE(p + 4 * k, next < fatSectors ? static_cast<std::uint32_t>(fatStart + next) : kFreeSector);
        StoreLE(p + 4 * (kPerFatSector - 1),
                d + 1 < difatSectors ? static_cast<std::uint32_t>(difatStart + d + 1) : kEndOfChain);
    }
    return image;
}

}  // namespace orv::workbook
