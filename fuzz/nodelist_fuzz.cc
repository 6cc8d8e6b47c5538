// A nodelist and a pointlist from outside, any lines: an unattended compile of the net through
// the compiler's top entry never crashes and leaves a sound database: no address twice, every
// index word naming a live record of its node.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "billing/compiler/compile_testing.h"
#include "billing/compiler/nodelist_group.h"
#include "fuzz/fuzz_check.h"

namespace {

// The lines of text, without their CR LF; at most a few hundred, so each input stays quick.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size() && lines.size() < 400;) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

// The input: the nodelist's lines after its first, then after a byte 0 the pointlist of 2:250/6.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(input.find('\0'), input.size());
  billing::TestState t;
  std::filesystem::create_directory(t.dir.File("NL"));
  t.dir.Write("DOMAIN.DAT", "              << Create a New Network >>\r\nFidonet       " +
                                t.dir.File("NL") + "/NODELIST\r\n");
  t.dir.Write("POINTNET.DAT", "                << New Translation Entry >>\r\n" +
                                  billing::Pad("2:250/6", 20) + billing::Pad("", 10) +
                                  t.dir.File("POINTS.LST") + "\r\n");
  billing::ConfigureNet(t, 2, 250, "FIDONET");
  // The check value is made to fit, so that the lines, not the check, are what is tested.
  std::vector<std::string> list = {";A Fuzzed list -- Day number 362 : 00000"};
  for (std::string& line : Lines(input.substr(0, split))) list.push_back(std::move(line));
  t.dir.Write("NL/NODELIST.362", billing::CheckedListText(list));
  t.dir.Write("POINTS.LST",
              billing::ListText(Lines(input.substr(std::min(split + 1, input.size())))));
  {
    billing::TestState run({}, "NODELIST 2:250");
    run.state.data_dir = t.dir.prefix();
    billing::CompileNodelistGroup(run.state, "2:250");
  }
  FUZZ_CHECK(billing::DatabaseFaults(t, {2, 250}) == "");
  return 0;
}
