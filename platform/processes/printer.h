// The printer of the system: report lines, each ended by CR LF, go to the print spooler (`lp`)
// or, when TALLYMAN_PRINTER names a file, are appended to that file.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // Sends the lines, each followed by CR LF, nothing before or after them. A printer that cannot
  // take them throws Failure, whose text says why; what was sent before stays sent.
  virtual void PrintLines(const std::vector<std::string>& lines) = 0;
};

// The lines piped to `lp`, found on the search path and started without a shell; its own
// messages ("request id is ...") are dropped so they never reach the screen. An lp that is not
// found, that stops reading, or that ends with a status other than 0 is a failure.
class SpoolerPrinter : public Printer {
 public:
  explicit SpoolerPrinter(std::vector<std::string> search_directories)
      : search_directories_(std::move(search_directories)) {}
  void PrintLines(const std::vector<std::string>& lines) override;

 private:
  std::vector<std::string> search_directories_;
};

// The lines appended to a file (created when missing). The file is opened and written without
// blocking: a fifo that nothing reads fails at once (Device unavailable), and one whose reader
// takes nothing for `wait` fails then (Device Timeout). A file that lies in one of
// refused_directories once its links are followed (the data directory: TALLBANK.DAT typed for
// TALLBANK.PRN) is refused (Path/File Access Error) and nothing is written; "" is the current
// directory.
class FilePrinter : public Printer {
 public:
  static constexpr std::chrono::milliseconds kWait{10000};
  explicit FilePrinter(std::string path, std::chrono::milliseconds wait = kWait,
                       std::vector<std::string> refused_directories = {})
      : path_(std::move(path)), wait_(wait), refused_directories_(std::move(refused_directories)) {}
  void PrintLines(const std::vector<std::string>& lines) override;

 private:
  std::string path_;
  std::chrono::milliseconds wait_;
  std::vector<std::string> refused_directories_;
};

// TALLYMAN_PRINTER's file when the value is set and not empty, never one in excluded; otherwise
// lp on search_path (PATH's form), found there by the rule of report programs: never in the
// current directory nor in excluded.
std::unique_ptr<Printer> MakeSystemPrinter(const std::optional<std::string>& printer_file,
                                           std::string_view search_path,
                                           const std::vector<std::string>& excluded = {});

// For tests: the bytes printed are kept; after FailWith the next print throws that failure.
class CapturingPrinter : public Printer {
 public:
  void PrintLines(const std::vector<std::string>& lines) override;
  void FailWith(int code, std::string reason) {
    fail_code_ = code;
    fail_reason_ = std::move(reason);
  }
  const std::string& output() const { return output_; }
  int print_count() const { return print_count_; }

 private:
  std::string output_;
  int print_count_ = 0;
  int fail_code_ = 0;
  std::string fail_reason_;
};

}  // namespace platform
