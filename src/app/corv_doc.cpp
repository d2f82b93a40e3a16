#include "corv_doc.h"

#include <QFileInfo>

#include "orv/survey/survey_file.h"

namespace orv::app {
namespace {

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

}  // namespace

CORVDoc::CORVDoc(QObject* parent) : QObject(parent) {}

void CORVDoc::SetModifiedFlag(bool modified)
{
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

std::optional<orv::Error> CORVDoc::OnOpenDocument(const QString& path)
{
    if (auto error = orv::LoadSurveyFile(ToPath(path), m_survey)) return error;
    SetPathName(path);
    SetModifiedFlag(false);
    emit documentOpened(path);
    return std::nullopt;
}

std::optional<orv::Error> CORVDoc::OnSaveDocument(const QString& path)
{
    if (auto error = orv::SaveSurveyFile(ToPath(path), m_survey)) return error;
    SetPathName(path);
    SetModifiedFlag(false);
    emit documentSaved(path);
    return std::nullopt;
}

void CORVDoc::ClearPathName()
{
    m_pathName.clear();
    m_fullPath.clear();
}

void CORVDoc::SetPathName(const QString& path)
{
    const QFileInfo info(path);
    m_pathName = info.fileName();
    m_fullPath = info.absoluteFilePath();
}

}  // namespace orv::app
