#pragma once
// Sending a report's pages to a paged device (a printer, the preview's printer) or to a
// PDF file, page by page with progress and a way to cancel.

#include <QString>

#include <functional>
#include <string>

#include "orv/print/report.h"

class QPagedPaintDevice;

namespace orv::print {

// Called after each page with the pages done and the pages to do; false cancels the job.
using PageProgress = std::function<bool(int done, int total)>;

struct JobResult {
    enum class Status { Finished, Cancelled, Failed };
    Status status = Status::Finished;
    std::string message;  // why a job failed
    bool finished() const { return status == Status::Finished; }
};

// Draws pages `first` to `last` (from 1, clamped to the report's pages) onto the device,
// each with the moment it was drawn as its printing time.
JobResult PaintReport(const Report& report, QPagedPaintDevice& device, int first, int last,
                      const PageProgress& progress = {});

// Writes every page to a PDF file on A4 paper at `dpi` device dots per inch. The file
// appears only when every page was written; a cancelled or failed job leaves whatever
// was at `path` untouched.
JobResult WriteReportPdf(const Report& report, const QString& path, int dpi, const PageProgress& progress = {});

// The resolution every desktop job draws at: the layout's fixed offsets were made for it.
inline constexpr int kReportDpi = 600;

}  // namespace orv::print
