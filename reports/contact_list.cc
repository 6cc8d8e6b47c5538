#include "reports/contact_list.h"

#include "common/values/value_routines.h"
#include "reports/report_frame.h"

namespace reports {

namespace {

class NodeContactList : public ReportBody {
 public:
  // The export has no title; a forwarded copy starts with an empty line.
  std::string TitleLine() const override { return ""; }
  void WriteHead(ReportLines&) override {}

  // Every record the index names, written-off and deleted ones too.
  void Visit(const common::NodeRecord& record, ReportLines& lines) override {
    std::string line = ContactField(record.sysop_name);
    for (const std::string* field :
         {&record.contact_field1, &record.contact_field2, &record.contact_field3,
          &record.contact_field4, &record.contact_field5, &record.contact_field6}) {
      line += ',';
      line += ContactField(*field);
    }
    lines.push_back(std::move(line));
  }

  void WriteTrailer(ReportLines&) override {}
};

}  // namespace

std::string ContactField(std::string_view field) {
  std::string text = common::TrimText(field);
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void WriteNodeContactList(const ReportState& state) {
  NodeContactList body;
  RunReportFrame(state, body);
}

}  // namespace reports
