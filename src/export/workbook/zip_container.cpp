/*
 * Reads a zip archive held in memory into a list of named entries with their bytes, and packs such
 * a list back into an in-memory zip, both through libzip. Reading checks the entry count and the
 * unpacked sizes against kMaxZipEntries and kMaxZipUnpackedBytes before each part is read in full.
 * Writing builds an archive over an empty buffer source, closes it, then reads the finished bytes
 * back from that source. Both functions assign `out` only after every step has succeeded, so it is
 * left as it was on any error.
 */
#include "orv/workbook/zip_container.h"

#include <zip.h>

#include <memory>

namespace orv::workbook {
namespace {

Error NotAWorkbook()
{
    return Error(ErrorKind::BadFormat, "The file is not an Excel workbook (.xlsx).");
}

// With zip_discard, an archive dropped on an early return is released without writing anything.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

}  // namespace

std::optional<Error> ReadZipEntries(std::span<const std::uint8_t> archive, std::vector<ZipEntry>& out)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_error_fini(&error);
    if (!source) return Error(ErrorKind::Io, "Out of memory while reading the workbook.");
    zip_error_init(&error);
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!zip) {
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open the archive owns it and zip_discard frees it.
        zip_source_free(source);
        return NotAWorkbook();
    }
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxZipEntries)
        return Error(ErrorKind::TooLarge, "The workbook holds too many parts.");
    std::vector<ZipEntry> entries;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_RAW returns the stored name bytes unconverted. The name and size must both be
        // valid because both are used below.
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE))
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: a part cannot be read.");
        total += stat.size;
        // Testing stat.size on its own also catches a size large enough to wrap `total`. Since
        // `total` was at most the limit before the addition, a wrapped sum would be small and
        // would pass the second test.
        if (stat.size > kMaxZipUnpackedBytes || total > kMaxZipUnpackedBytes)
            return Error(ErrorKind::TooLarge, "The workbook unpacks to more data than ORV accepts.");
        ZipEntry entry;
        entry.name = stat.name;
        // The allocation follows the declared size, which the check above has already bounded.
        entry.data.resize(static_cast<std::size_t>(stat.size));
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0));
        if (!file)
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: part " + entry.name + " cannot be read.");
        std::size_t got = 0;
        // zip_fread may return fewer bytes than asked, so reading continues until the buffer is
        // full. A return of 0 or less stops the loop, and the shortfall is caught below.
        while (got < entry.data.size()) {
            const zip_int64_t n = zip_fread(file.get(), entry.data.data() + got, entry.data.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        std::uint8_t extra;
        // The part must end where its size says, and its checksum (checked at the end) must match.
        if (got != entry.data.size() || zip_fread(file.get(), &extra, 1) != 0)
            return Error(ErrorKind::BadFormat, "The workbook file is damaged: part " + entry.name + " is incomplete.");
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return std::nullopt;
}

std::optional<Error> WriteZipEntries(const std::vector<ZipEntry>& entries, std::vector<std::uint8_t>& out)
{
    auto failed = [] { return Error(ErrorKind::Io, "The workbook could not be packed."); };
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFreer> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer) return failed();
    zip_source_keep(buffer.get());  // the archive's close drops one reference, we read the result after
    zip_error_init(&error);
    zip_t* zip = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!zip) {
        // zip_source_keep added a reference that the archive never took; this drops it, and the
        // unique_ptr drops the original.
        zip_source_free(buffer.get());
        return failed();
    }
    for (const ZipEntry& entry : entries) {
        zip_int64_t index;
        // A name ending in '/' becomes a directory entry, and its data is ignored.
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(zip, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source points at entry.data without copying it. `entries` stays alive until
            // zip_close has written it.
            zip_source_t* data = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
            index = data ? zip_file_add(zip, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0)
                zip_source_free(data);
            else
                zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                         entry.data.size() > (1u << 20) ? 1 : 6);
        }
        if (index < 0) {
            zip_discard(zip);
            return failed();
        }
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        return failed();
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The closed archive's bytes now sit in the buffer source; stat gives their length, and the
    // source must be opened before it can be read.
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0) return failed();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.size));
    const zip_int64_t n = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    // A single read has to return the whole archive.
    if (n < 0 || static_cast<std::size_t>(n) != bytes.size()) return failed();
    out = std::move(bytes);
    return std::nullopt;
}

}  // namespace orv::workbook
