// Parses arbitrary bytes as a survey file. A rejected input must leave the survey as it
// was; an accepted one must serialise back to the bytes it was read from, except that the
// delay and interval texts come back in their canonical "%d" form and bytes after the
// last Synchronizer record are not part of the survey.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "orv/survey/byte_io.h"
#include "orv/survey/survey_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "survey file oracle failed: %s\n", what);
        std::abort();
    }
}

Bytes NumberItem(std::int16_t value)
{
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    Bytes item(4 + 2 * static_cast<std::size_t>(n));
    orv::StoreLE(item.data(), static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) orv::StoreLE(item.data() + 4 + 2 * i, static_cast<std::uint16_t>(text[i]));
    return item;
}

// Offset just past the string item at `at` (the parse succeeded, so it fits).
std::size_t SkipString(std::span<const std::uint8_t> in, std::size_t at)
{
    return at + 4 + 2 * std::size_t{orv::LoadLE<std::uint32_t>(in.data() + at)};
}

Bytes Expected(std::span<const std::uint8_t> in, const orv::Survey& s)
{
    std::size_t at = 5;
    for (int i = 0; i < 3; ++i) at = SkipString(in, at);
    Bytes out(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::int16_t v : {s.sampleDelay, s.sampleInterval}) {
        const Bytes item = NumberItem(v);
        out.insert(out.end(), item.begin(), item.end());
        at = SkipString(in, at);
    }
    const std::size_t records = orv::LoadLE<std::uint32_t>(in.data() + at);
    const std::size_t syncAt = at + 4 + records * orv::SurveyRecord::kImageSize;
    const std::size_t stations = orv::LoadLE<std::uint32_t>(in.data() + syncAt);
    const std::size_t end = syncAt + 4 + stations * orv::SyncRecord::kImageSize;
    out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(end));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> in(data, size);

    orv::Survey survey;
    survey.rigNo = u"open survey";
    survey.sampleDelay = 3;
    survey.records.resize(2);
    survey.records[1].md = 12.5f;
    survey.syncRecords.resize(1);
    const Bytes before = orv::SerializeSurvey(survey);

    if (const auto error = orv::DeserializeSurvey(in, survey)) {
        Check(!error->message().empty(), "error without a message");
        Check(orv::SerializeSurvey(survey) == before, "a rejected file changed the survey");
        return 0;
    }
    Check(survey.records.size() <= orv::kMaxSurveyRecords, "record count above the limit accepted");
    Check(orv::SerializeSurvey(survey) == Expected(in, survey), "round trip differs from the input");
    return 0;
}
