// Money steps over a stored amount that no posting makes: a node's or the bank ledger's balance,
// or a pending item's amount, that is NaN, infinite or beyond any amount (a damaged record) stops
// the step with a failure naming the file and whose amount it is, and nothing is written.
#include "testing/damaged_amounts.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>

#include "billing/money/bank_ledger_screen.h"
#include "billing/money/deposit_funds.h"
#include "billing/money/deposit_record.h"
#include "billing/money/money_testing.h"
#include "billing/money/node_payments.h"
#include "billing/posting/posting_file.h"
#include "common/records/record_bytes.h"
#include "platform/files/failure.h"

namespace billing {
namespace {

// The node that MakeNode stores and that every step touches. Its record lives in kNodeFile.
constexpr common::NodeAddress kNode{3, 640, 201, 0};
constexpr char kNodeFile[] = "N77B0.NOD";
// These are byte offsets of the single-precision amounts being damaged: a node record's balance,
// the ledger header's balance and a deposit item's amount.
constexpr size_t kBalanceOffset = 153;
constexpr size_t kBankBalanceOffset = 41;
constexpr size_t kDepositAmountOffset = 27;

// Reads the whole file, replaces the float at offset, and writes the file back.
void PutSingleAt(const TestState& t, const char* file, size_t offset, float value) {
  t.dir.Write(file, testing_support::WithSingleAt(t.dir.Read(file), offset, value));
}

// Builds the bytes of a deposit file with one item per amount, all from payer 3:640/201.0 with
// check 1234.
std::string DepositItems(std::initializer_list<float> amounts) {
  std::string bytes;
  for (float amount : amounts) {
    std::array<uint8_t, kDepositRecordSize> record{};
    EncodeDepositRecord(MakeDepositRecord("3:640/201.0", "1234", amount), record);
    bytes.append(record.begin(), record.end());
  }
  return bytes;
}

// Every step is run against every damaged value from DamagedAmounts. The step must throw a
// kOverflow Failure whose subject reads "<path>: <whose> is damaged (<text>)", and it must leave
// every file as it was, with no posting file behind.
TEST(MoneySteps, ADamagedStoredAmountStopsTheStepNamingItsFile) {
  struct Step {
    const char* what;
    std::vector<std::string> keys;
    std::function<void(const TestState&, float)> damage;
    std::function<void(BillingState&)> run;
    std::string file;
    std::string whose;
  } steps[] = {
      {"a payment to a node whose balance is damaged",
       Keys({Typed("3:640/201"), {"ENTER"}, Typed("1234"), {"ENTER"}, Typed("20.05"), {"ENTER"}}),
       [](const TestState& t, float value) { PutSingleAt(t, kNodeFile, kBalanceOffset, value); },
       ReceiveNodePayments, kNodeFile, "the balance of 3:640/201.0"},
      {"a deposit correction of a node whose balance is damaged",
       Keys({{"E", "ENTER"}, Typed("25"), {"ENTER"}}),
       [](const TestState& t, float value) { PutSingleAt(t, kNodeFile, kBalanceOffset, value); },
       DepositFundsScreen, kNodeFile, "the balance of 3:640/201.0"},
      {"a deposit of a damaged item",
       {"M", "ENTER"},
       [](const TestState& t, float value) {
         // One record size in is the second item, so the failure names "item 2".
         PutSingleAt(t, kDepositFileName, kDepositRecordSize + kDepositAmountOffset, value);
       },
       DepositFundsScreen,
       kDepositFileName,
       "the amount of item 2"},
      {"interest on a damaged bank balance", Keys({{"I"}, Typed("12.50"), {"ENTER", "Y"}}),
       [](const TestState& t, float value) {
         // The header is record 1 and starts at byte 0, so this offset falls inside the header.
         PutSingleAt(t, kBankFileName, kBankBalanceOffset, value);
       },
       BankLedgerScreen, kBankFileName, "the balance of the bank ledger"},
  };
  for (const Step& step : steps) {
    for (const testing_support::DamagedAmount& v : testing_support::DamagedAmounts()) {
      SCOPED_TRACE(std::string(step.what) + ", " + v.text);
      TestState t(step.keys);
      MakeNode(t.state, kNode, 30.0f);
      MakeBankHeader(t.state, 100.0f);
      // The items add up to 35.00, above zero, so the deposit screen goes past its "nothing on
      // file" page and reaches its options.
      t.dir.Write(kDepositFileName, DepositItems({30.0f, 5.0f}));
      step.damage(t, v.value);
      // A snapshot of every file, compared after the step to show that nothing was written.
      const auto before = FilesOf(t.dir);
      try {
        step.run(t.state);
        // Reaching this line means the step returned instead of throwing.
        ADD_FAILURE() << "the step went on";
      } catch (const platform::Failure& failure) {
        EXPECT_EQ(failure.code(), platform::kOverflow);
        EXPECT_EQ(failure.Subject(),
                  t.dir.File(step.file) + ": " + step.whose + " is damaged (" + v.text + ")");
      }
      EXPECT_EQ(DifferingFiles(FilesOf(t.dir), before), "");
      EXPECT_FALSE(t.dir.Exists(kPostingFileName));
    }
  }
}

}  // namespace
}  // namespace billing
