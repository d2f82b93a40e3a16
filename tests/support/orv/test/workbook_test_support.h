#pragma once
// Helpers of the workbook tests: a scratch folder, and the independent readers and the
// fixture maker run as Python programs (xlrd, xlwt and openpyxl).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "orv/survey/byte_io.h"

namespace orv::workbook::testing {

inline const char* kPython = ORV_TEST_PYTHON;
inline const char* kScripts = ORV_TEST_SCRIPTS;

class ScratchDir
{
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/orv-workbook-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string RunProgram(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    status = ::pclose(pipe);
    return output;
}

// The workbook's sheets as an independent reader sees them; fails the test when it
// cannot read the file.
inline nlohmann::json ReadWithIndependentReader(const std::filesystem::path& path)
{
    int status = 0;
    const std::string out =
        RunProgram(std::string(kPython) + " " + kScripts + "/read_workbook.py '" + path.string() + "'", status);
    EXPECT_EQ(status, 0) << "the reader refused " << path;
    if (status != 0) return nlohmann::json::object({{"sheets", nlohmann::json::array()}});
    return nlohmann::json::parse(out);
}

inline void MakeFixture(const std::filesystem::path& path, bool withSheet1 = true)
{
    int status = 0;
    RunProgram(std::string(kPython) + " " + kScripts + "/make_workbook.py '" + path.string() + "'" +
                   (withSheet1 ? "" : " --no-sheet1"),
               status);
    ASSERT_EQ(status, 0);
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline const nlohmann::json* FindSheet(const nlohmann::json& book, const std::string& name)
{
    for (const auto& sheet : book["sheets"])
        if (sheet["name"] == name) return &sheet;
    return nullptr;
}

// The cells of a sheet outside the block of rows x columns from A1.
inline nlohmann::json CellsOutside(const nlohmann::json& sheet, int rows, int columns)
{
    nlohmann::json out = nlohmann::json::array();
    for (const auto& cell : sheet["cells"])
        if (cell[0].get<int>() >= rows || cell[1].get<int>() >= columns) out.push_back(cell);
    return out;
}

}  // namespace orv::workbook::testing
