#pragma once
// The survey file (.DVM): magic "DVORV", five UTF-16 string items (rig, well, probe,
// delay text, interval text), the survey records and the Synchronizer records.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "orv/survey/error.h"
#include "orv/survey/records.h"

namespace orv {

// The file image of a survey.
std::vector<std::uint8_t> SerializeSurvey(const Survey& survey);

// Parses a file image. All or nothing: on any error `out` is left untouched. Counts are
// checked against the bytes that remain before anything is reserved.
std::optional<Error> DeserializeSurvey(std::span<const std::uint8_t> image, Survey& out);

// Reads and parses a file; `out` changes only on success.
std::optional<Error> LoadSurveyFile(const std::filesystem::path& path, Survey& out);

// Writes through a temporary file beside the target and an atomic rename; an existing
// target is left unchanged when anything fails.
std::optional<Error> SaveSurveyFile(const std::filesystem::path& path, const Survey& survey);

// True when the name ends in ".DVM" in any letter case.
bool HasSurveyFileExtension(const std::filesystem::path& path);

}  // namespace orv
