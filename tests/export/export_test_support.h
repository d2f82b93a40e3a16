/*
 * FakeList answers the ListRows calls from a vector of FakeRow. ScratchFolder is a gtest fixture
 * that gives each test its own new folder under the system temp path and removes it afterwards.
 * Tests read and write files there in binary, so CRLF line ends stay as they are. FileCount lets a
 * test check that a write left no extra files behind.
 */
#pragma once
// A survey list given row by row, as the exports read it, and a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "orv/export/export_rows.h"

namespace orv::exports::testing {

struct FakeRow {
    bool ticked = true;
    std::map<int, std::string> cells;  // list column -> text; other cells are empty
};

class FakeList final : public ListRows
{
public:
    explicit FakeList(std::vector<FakeRow> rows) : m_rows(std::move(rows)) {}
    std::size_t rowCount() const override { return m_rows.size(); }
    // at() throws std::out_of_range for a row past the end, so reading beyond rowCount cannot go
    // unnoticed.
    bool isTicked(std::size_t row) const override { return m_rows.at(row).ticked; }
    std::string cellText(std::size_t row, int column) const override
    {
        const auto& cells = m_rows.at(row).cells;
        const auto it = cells.find(column);
        return it == cells.end() ? std::string() : it->second;
    }

private:
    std::vector<FakeRow> m_rows;
};

class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // create_directory returns false when the name already exists, so another random name is
        // tried, up to 16 times.
        for (int attempt = 0; attempt < 16 && dir.empty(); ++attempt) {
            const auto name = std::filesystem::temp_directory_path() / ("orv-export-" + std::to_string(random()));
            if (std::filesystem::create_directory(name)) dir = name;
        }
        // If no folder could be made, the test stops here.
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override
    {
        // The error_code form keeps a failed removal from throwing during teardown.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

    static std::string ReadText(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteText(const std::filesystem::path& p, const std::string& text)
    {
        std::ofstream(p, std::ios::binary) << text;
    }
    std::size_t FileCount() const
    {
        // Counts only the direct entries of dir, files and folders alike.
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
    }

    std::filesystem::path dir;
};

}  // namespace orv::exports::testing
