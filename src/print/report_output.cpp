#include "orv/print/report_output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace orv::print {

JobResult PaintReport(const Report& report, QPagedPaintDevice& device, int first, int last,
                      const PageProgress& progress)
{
    first = std::max(first, 1);
    last = std::min(last, report.pageCount());
    QPainter painter;
    if (!painter.begin(&device)) return {JobResult::Status::Failed, "the device cannot be drawn on"};
    const int total = std::max(0, last - first + 1);
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            painter.end();
            return {JobResult::Status::Failed, "a new page could not be started"};
        }
        report.drawPage(painter, page, QDateTime::currentDateTime());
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
    {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("ORV"));
        writer.setTitle(QStringLiteral("Electronic Multi-Shot Survey"));
        result = PaintReport(report, writer, 1, report.pageCount(), progress);
    }
    if (!result.finished()) {
        file.cancelWriting();
        if (result.status == JobResult::Status::Failed) result.message = path.toStdString() + ": " + result.message;
        return result;
    }
    if (!file.commit())
        return {JobResult::Status::Failed, path.toStdString() + ": " + file.errorString().toStdString()};
    return result;
}

}  // namespace orv::print
