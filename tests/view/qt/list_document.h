#pragma once
// A document for the list tests: it carries out the list's edits at once (the program's
// document does so through undoable commands) and tells the list as that one does.

#include <utility>
#include <vector>

#include "orv/survey/operations.h"
#include "orv/view/survey_document.h"

namespace orv::view::test {

class ListDocument : public SurveyDocument
{
public:
    explicit ListDocument(Survey survey) : data(std::move(survey)) {}

    const Survey& survey() const override { return data; }

    void SetRecordSelected(std::size_t record, bool selected) override
    {
        data.records[record].selected = selected ? 1 : 0;
        emit recordsChanged(qsizetype(record), qsizetype(record));
    }
    void SetRecordDepth(std::size_t record, float md) override
    {
        data.records[record].md = md;
        emit recordsChanged(qsizetype(record), qsizetype(record));
    }
    bool SelectAll() override { return selection(&orv::SelectAll); }
    bool SelectNone() override { return selection(&orv::SelectNone); }
    bool ReverseSelection() override { return selection(&orv::ReverseSelection); }
    bool AutoSelect() override { return selection(&orv::ApplyAutoSelection); }

    // The survey, which a test may also change behind the list's back.
    Survey data;

private:
    bool selection(void (*command)(std::vector<SurveyRecord>&))
    {
        std::vector<int> before;
        for (const auto& r : data.records) before.push_back(r.selected);
        command(data.records);
        bool changed = false;
        for (std::size_t k = 0; k < before.size(); ++k) changed = changed || before[k] != data.records[k].selected;
        if (changed) emit recordsRewritten();
        return changed;
    }
};

}  // namespace orv::view::test
