/*
 * Turns the text form of menu pages into encoded page records. Each line is split into words and
 * quoted texts, wrapped in a LineReader that checks argument counts and types, and sent to the
 * page settings until the first "field N" line; after that, each line sets that field.
 * ParseMenuPageText stops at the first problem and reports it with its line number.
 * CompileMenuPages parses the sources in order, requires the k-th source to name page k, runs
 * CheckMenuPage, and appends each page's encoded kMenuPageSize bytes. The first error anywhere
 * ends compilation.
 */
#include "menu/menu_text.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "common/records/record_bytes.h"
#include "platform/files/text_file.h"

namespace menu {

namespace {

using common::FormField;
using common::MenuPage;

// quoted keeps a quoted "page" apart from the word page, so a quoted text is never taken as a
// keyword, even if it is empty or holds spaces or #.
struct Token {
  std::string text;
  bool quoted = false;
};

// Words and "quoted texts"; a # outside quotes starts a comment.
std::optional<std::vector<Token>> SplitLine(std::string_view line, std::string& error) {
  // A quoted text ends at the very next quote, with no escape, so it can never contain a quote. A
  // word ends at a space, tab, quote or #, so abc"x y"#c yields the word abc, the quoted text x y,
  // and then the comment.
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "a quoted text has no closing quote";
        return std::nullopt;
      }
      tokens.push_back({std::string(line.substr(i + 1, end - i - 1)), true});
      i = end + 1;
    } else {
      size_t end = line.find_first_of(" \t\"#", i);
      if (end == std::string_view::npos) end = line.size();
      tokens.push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return tokens;
}

// Token 0 is the keyword; ParseMenuPageText skips empty lines, so it always exists. Word, Number
// and Text index tokens without bounds checks, so callers must settle the count first, with
// ExpectArguments or their own test of arguments(). error holds the message of the last read that
// failed.
class LineReader {
 public:
  explicit LineReader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  const std::string& keyword() const { return tokens_[0].text; }
  size_t arguments() const { return tokens_.size() - 1; }
  std::string error;

  bool ExpectArguments(size_t count) {
    if (arguments() == count) return true;
    error = "\"" + keyword() + "\" takes " + std::to_string(count) + " value(s), not " +
            std::to_string(arguments());
    return false;
  }

  bool Word(size_t index, std::string& out) {
    const Token& token = tokens_[index];
    if (token.quoted) {
      error = "\"" + keyword() + "\" wants a word, not a quoted text";
      return false;
    }
    out = token.text;
    return true;
  }

  // Refuses quoted tokens, trailing characters and values outside int16_t. For example, "12x"
  // fails the end test, "40000" fails the range, and "+5" fails because from_chars takes no
  // leading plus.
  bool Number(size_t index, int16_t& out) {
    const std::string& text = tokens_[index].text;
    int value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (tokens_[index].quoted || problem != std::errc() || end != text.data() + text.size() ||
        value < -32768 || value > 32767) {
      error = "\"" + keyword() + "\": " + text + " is not a whole number from -32768 to 32767";
      return false;
    }
    out = static_cast<int16_t>(value);
    return true;
  }

  // A quoted text that fits a field of `width` characters.
  bool Text(size_t index, size_t width, std::string& out) {
    const Token& token = tokens_[index];
    if (!token.quoted) {
      error = "\"" + keyword() + "\" wants a quoted text";
      return false;
    }
    // The length is checked before FixedText, so a text that is too long is refused rather than
    // cut to fit.
    if (token.text.size() > width) {
      error = "\"" + keyword() + "\": \"" + token.text + "\" is longer than " +
              std::to_string(width) + " characters";
      return false;
    }
    out = common::FixedText(token.text, width);
    return true;
  }

 private:
  std::vector<Token> tokens_;
};

// Reads consecutive tokens from index first into the listed fields, in order. On a bad number it
// stops, and the fields before it have already been written.
bool ReadColours(LineReader& line, size_t first, std::initializer_list<int16_t*> colours) {
  size_t index = first;
  for (int16_t* colour : colours) {
    if (!line.Number(index++, *colour)) return false;
  }
  return true;
}

bool ReadPageLine(LineReader& line, MenuPage& page, int& page_number) {
  const std::string& key = line.keyword();
  if (key == "page") {
    int16_t number = 0;
    if (!line.ExpectArguments(1) || !line.Number(1, number)) return false;
    // The page number is returned apart from the page record; ParseMenuPageText checks it once the
    // whole text is read.
    page_number = number;
    return true;
  }
  if (key == "window") {
    return line.ExpectArguments(4) && ReadColours(line, 1,
                                                  {&page.window_top, &page.window_left,
                                                   &page.window_bottom, &page.window_right});
  }
  if (key == "window-colours") {
    return line.ExpectArguments(2) && ReadColours(line, 1, {&page.window_fg, &page.window_bg});
  }
  if (key == "draw-window") {
    page.draw_window = 1;
    return line.ExpectArguments(0);
  }
  if (key == "label-colours") {
    return line.ExpectArguments(2) && ReadColours(line, 1, {&page.label_fg, &page.label_bg});
  }
  if (key == "edit-colours") {
    return line.ExpectArguments(2) && ReadColours(line, 1, {&page.edit_fg, &page.edit_bg});
  }
  if (key == "value-colours") {
    return line.ExpectArguments(2) && ReadColours(line, 1, {&page.value_fg, &page.value_bg});
  }
  if (key == "start-field") {
    return line.ExpectArguments(1) && line.Number(1, page.current_field);
  }
  // Once a "field" line has been read, every later line goes to ReadFieldLine, so a page setting
  // placed there is refused.
  line.error = "\"" + key + "\" is not a page setting (or belongs after a \"field\" line)";
  return false;
}

bool ReadTargets(LineReader& line, FormField& field) {
  static const std::map<std::string, int16_t FormField::*> kTargets = {
      {"up", &FormField::next_up},          {"down", &FormField::next_down},
      {"right", &FormField::next_right},    {"left", &FormField::next_left},
      {"pageup", &FormField::next_page_up}, {"pagedown", &FormField::next_page_down},
      {"home", &FormField::next_home}};
  // Arguments come in key/target pairs. "go down 3 up leave" has four arguments, so i runs 1 and
  // 3, setting next_down to 3 and next_up to kLeaveFormTarget.
  if (line.arguments() == 0 || line.arguments() % 2 != 0) {
    line.error = "\"go\" takes pairs of a key and a field number (or \"leave\")";
    return false;
  }
  for (size_t i = 1; i < line.arguments(); i += 2) {
    std::string key;
    std::string target;
    // The target is first read as a Word so that a quoted target is refused; Number then reads the
    // same token again as a number.
    if (!line.Word(i, key) || !line.Word(i + 1, target)) return false;
    auto found = kTargets.find(key);
    if (found == kTargets.end()) {
      line.error = "\"go\": " + key + " is not up, down, right, left, pageup, pagedown or home";
      return false;
    }
    if (target == "leave") {
      field.*(found->second) = common::kLeaveFormTarget;
    } else if (!line.Number(i + 1, field.*(found->second))) {
      return false;
    }
  }
  return true;
}

// "value ROW COLUMN WIDTH", or "value after WIDTH" for a value right after the label.
bool ReadValuePlace(LineReader& line, FormField& field) {
  std::string where;
  // With two arguments whose first is not "after", the call falls through to ExpectArguments(3),
  // whose message replaces any message from Word.
  if (line.arguments() == 2 && line.Word(1, where) && where == "after") {
    field.value_row = 0;
    field.value_col = 0;
    return line.Number(2, field.value_width);
  }
  return line.ExpectArguments(3) && line.Number(1, field.value_row) &&
         line.Number(2, field.value_col) && line.Number(3, field.value_width);
}

bool ReadValueKind(LineReader& line, FormField& field) {
  // The word chooses the number stored in value_kind.
  static const std::map<std::string, int16_t> kKinds = {{"text", common::kTextValue},
                                                        {"number", common::kNumberValue},
                                                        {"money", common::kMoneyValue},
                                                        {"path", 3}};
  std::string kind;
  if (!line.ExpectArguments(1) || !line.Word(1, kind)) return false;
  auto found = kKinds.find(kind);
  if (found == kKinds.end()) {
    line.error = "\"kind\": " + kind + " is not text, number, money or path";
    return false;
  }
  field.value_kind = found->second;
  return true;
}

// "choices CHOSEN "text" ...": the number of the text chosen first, then one to five texts.
bool ReadChoices(LineReader& line, FormField& field) {
  // "choices 2 "Yes" "No"" has three arguments: choice becomes 2, and the texts go to
  // choice_text[0] and [1]. The chosen number is checked only after every text has been read, so
  // an over-long text is reported first.
  if (line.arguments() < 2 || line.arguments() > 1 + common::kChoiceCount) {
    line.error = "\"choices\" takes the chosen number and one to five quoted texts";
    return false;
  }
  if (!line.Number(1, field.choice)) return false;
  for (size_t j = 2; j <= line.arguments(); ++j) {
    if (!line.Text(j, 12, field.choice_text[j - 2])) return false;
  }
  if (field.choice < 1 || static_cast<size_t>(field.choice) > line.arguments() - 1) {
    line.error = "\"choices\": the chosen number names none of the texts";
    return false;
  }
  return true;
}

// The field settings that are a word alone, and the value each one sets.
struct FieldFlag {
  std::string_view keyword;
  int16_t FormField::*setting;
  int16_t value;
};
constexpr FieldFlag kFieldFlags[] = {
    {"label-only", &FormField::choice, common::kLabelOnlyChoice},
    {"clear-on-first-key", &FormField::clear_on_first_key, 1},
    {"page-colours", &FormField::use_page_colours, 1},
    {"leave-on-enter", &FormField::leave_on_enter, 1},
    {"leave-after-edit", &FormField::leave_after_edit, 1},
    {"leave-on-fkey", &FormField::leave_on_f_key, 1},
};

bool ReadFieldLine(LineReader& line, FormField& field) {
  const std::string& key = line.keyword();
  for (const FieldFlag& flag : kFieldFlags) {
    if (key == flag.keyword) {
      field.*flag.setting = flag.value;
      return line.ExpectArguments(0);
    }
  }
  if (key == "label") {
    return line.ExpectArguments(3) && line.Number(1, field.label_row) &&
           line.Number(2, field.label_col) && line.Text(3, 37, field.label);
  }
  if (key == "value") return ReadValuePlace(line, field);
  if (key == "kind") return ReadValueKind(line, field);
  if (key == "range") {
    return line.ExpectArguments(2) && line.Number(1, field.min_value) &&
           line.Number(2, field.max_value);
  }
  if (key == "initial") return line.ExpectArguments(1) && line.Text(1, 80, field.value);
  if (key == "choices") return ReadChoices(line, field);
  if (key == "colours") {
    return line.ExpectArguments(6) &&
           ReadColours(line, 1,
                       {&field.label_fg, &field.label_bg, &field.edit_fg, &field.edit_bg,
                        &field.value_fg, &field.value_bg});
  }
  if (key == "go") return ReadTargets(line, field);
  if (key == "status") return line.ExpectArguments(1) && line.Text(1, 80, field.status_text);
  line.error = "\"" + key + "\" is not a field setting";
  return false;
}

}  // namespace

PageParse ParseMenuPageText(std::string_view text) {
  PageParse result;
  std::set<int> defined;
  // A "field N" line switches where the following lines go; there is no way back to page settings.
  int field_number = 0;  // the field being described; 0 while on page settings
  int line_number = 0;
  // line_number is captured by reference, so the message names the line being read when the
  // failure happens.
  auto fail = [&](const std::string& message) {
    result.error = "line " + std::to_string(line_number) + ": " + message;
    return result;
  };
  for (const std::string& raw : platform::SplitTextLines(text)) {
    ++line_number;
    std::string error;
    std::optional<std::vector<Token>> tokens = SplitLine(raw, error);
    if (!tokens) return fail(error);
    if (tokens->empty()) continue;
    if ((*tokens)[0].quoted) return fail("a line starts with a setting name, not a quoted text");
    LineReader line(std::move(*tokens));
    if (line.keyword() == "field") {
      int16_t number = 0;
      if (!line.ExpectArguments(1) || !line.Number(1, number)) return fail(line.error);
      if (number < 1 || number > common::kMaxFormFields) {
        return fail("field " + std::to_string(number) + " is not 1 to 25");
      }
      // Each field number may be described only once; a repeat fails even if the two descriptions
      // are alike.
      if (!defined.insert(number).second) {
        return fail("field " + std::to_string(number) + " is described twice");
      }
      field_number = number;
      continue;
    }
    bool read = field_number == 0 ? ReadPageLine(line, result.page, result.page_number)
                                  : ReadFieldLine(line, result.page.field(field_number));
    if (!read) return fail(line.error);
  }
  // This also refuses "page 0" and negative page numbers.
  if (result.page_number < 1) {
    result.error = "the text names no page (\"page N\")";
    return result;
  }
  // Fields must run from 1 up to the highest number with no gap. For fields {1, 2, 4}, count is 4
  // and only three are defined, so the loop reports "field 3 is missing below field 4".
  int count = defined.empty() ? 0 : *defined.rbegin();
  if (static_cast<int>(defined.size()) != count) {
    for (int k = 1; k <= count; ++k) {
      if (defined.count(k) == 0) {
        result.error =
            "field " + std::to_string(k) + " is missing below field " + std::to_string(count);
        return result;
      }
    }
  }
  // field_count is the highest field number, which the gap check has just shown equals the number
  // of fields described.
  result.page.field_count = static_cast<int16_t>(count);
  return result;
}

MenuCompile CompileMenuPages(const std::vector<PageSource>& sources) {
  MenuCompile result;
  for (size_t k = 0; k < sources.size(); ++k) {
    const PageSource& source = sources[k];
    PageParse parsed = ParseMenuPageText(source.text);
    if (!parsed.error.empty()) {
      result.error = source.name + ": " + parsed.error;
      return result;
    }
    // Pages are numbered by their position among the sources, so the second source must say "page
    // 2". If it says "page 3", compilation stops at that source.
    if (parsed.page_number != static_cast<int>(k + 1)) {
      result.error = source.name + ": describes page " + std::to_string(parsed.page_number) +
                     " but stands as page " + std::to_string(k + 1);
      return result;
    }
    // CheckMenuPage runs on the parsed record, so any problem it finds is reported against the
    // source and page before any bytes for that page are added.
    std::string problem = common::CheckMenuPage(parsed.page);
    if (!problem.empty()) {
      result.error = source.name + ": page " + std::to_string(k + 1) + ": " + problem;
      return result;
    }
    // The array starts zeroed, so any byte EncodeMenuPage leaves alone is written as zero.
    std::array<uint8_t, common::kMenuPageSize> bytes{};
    common::EncodeMenuPage(parsed.page, bytes);
    result.bytes.append(bytes.begin(), bytes.end());
  }
  return result;
}

}  // namespace menu
