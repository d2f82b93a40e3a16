/*
 * Draws a Report's pages onto a paged device, and writes all of them to a PDF through a QSaveFile.
 * PaintReport clamps the page range, starts a new device page before each page after the first,
 * and asks `progress` after each page. WriteReportPdf sends the PDF through CheckedOutput and
 * wraps the caller's progress so that a failed write also stops the job. The file is committed
 * only when the job finished.
 */
#include "orv/print/report_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace orv::print {
namespace {

// Passes every byte on to the file and remembers any that did not get there: a short
// write (a full disk, a size limit) is retried once and then counts as a failure, so a
// truncated PDF is never taken for a finished one.
class CheckedOutput : public QIODevice
{
public:
    explicit CheckedOutput(QIODevice& target) : m_target(target) { open(QIODevice::WriteOnly); }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Writes the remainder again for as long as the target accepts bytes. It returns len only when
    // every byte got there.
    qint64 writeData(const char* data, qint64 len) override
    {
        for (qint64 done = 0; done < len;) {
            const qint64 n = m_target.write(data + done, len - done);
            if (n <= 0) {
                m_failed = true;
                return -1;
            }
            done += n;
        }
        return len;
    }

private:
    QIODevice& m_target;
    bool m_failed = false;
};

}  // namespace

JobResult PaintReport(const Report& report, QPagedPaintDevice& device, int first, int last,
                      const PageProgress& progress)
{
    first = std::max(first, 1);
    last = std::min(last, report.pageCount());
    QPainter painter;
    if (!painter.begin(&device)) return {JobResult::Status::Failed, "the device cannot be drawn on"};
    // When the clamped range is empty (for example, pages 5 to 3), total is 0 and no page is
    // drawn.
    const int total = std::max(0, last - first + 1);
    for (int page = first; page <= last; ++page) {
        // The device is already on its first page after begin, so newPage is called only between
        // pages.
        if (page > first && !device.newPage()) {
            painter.end();
            return {JobResult::Status::Failed, "a new page could not be started"};
        }
        report.drawPage(painter, page, QDateTime::currentDateTime());
        // `done` counts within the range: printing pages 3 to 5 reports 1/3, 2/3 and 3/3.
        if (progress && !progress(page - first + 1, total)) {
            painter.end();
            return {JobResult::Status::Cancelled, {}};
        }
    }
    if (!painter.end()) return {JobResult::Status::Failed, "the pages could not be finished"};
    return {};
}

JobResult WriteReportPdf(const Report& report, const QString& path, int dpi, const PageProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {JobResult::Status::Failed, path.toStdString() + ": " + file.errorString().toStdString()};
    JobResult result;
    CheckedOutput output(file);
    {
        // The writer is scoped so that it is gone before the failure check and the commit below.
        QPdfWriter writer(&output);
        writer.setResolution(dpi);
        // With zero margins, the report's millimetre geometry is measured from the paper's edge.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("ORV"));
        writer.setTitle(QStringLiteral("Electronic Multi-Shot Survey"));
        // A failed write ends the job at the next page.
        result = PaintReport(report, writer, 1, report.pageCount(), [&](int done, int total) {
            return !output.failed() && (!progress || progress(done, total));
        });
    }
    // A write failure takes precedence over the Cancelled status that the progress wrapper caused.
    if (output.failed()) result = {JobResult::Status::Failed, file.errorString().toStdString()};
    if (!result.finished()) {
        // Discards the temporary file, so whatever was at `path` is kept.
        file.cancelWriting();
        if (result.status == JobResult::Status::Failed) result.message = path.toStdString() + ": " + result.message;
        return result;
    }
    if (!file.commit())
        return {JobResult::Status::Failed, path.toStdString() + ": " + file.errorString().toStdString()};
    return result;
}

}  // namespace orv::print
