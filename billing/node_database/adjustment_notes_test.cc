/*
 * Tests that notes are numbered from 1 after the whole records and cut or padded to 80 bytes. Also
 * checks that they read back as stored and that a torn last record is written over by the next
 * note.
 */
#include "billing/node_database/adjustment_notes.h"

#include <gtest/gtest.h>

#include "billing/frame/state_testing.h"
#include "common/records/record_bytes.h"

namespace billing {
namespace {

TEST(AdjustmentNotes, PlannedAfterTheWholeRecordsAndReadBack) {
  TestState t;
  t.state.data_dir = t.dir.prefix();
  const common::ZoneNet net{3, 640};
  EXPECT_EQ(AdjustmentNoteFileName(net), "77B0.TNX");
  // Reading before any note gives nothing and leaves the file uncreated.
  EXPECT_EQ(ReadAdjustmentNote(t.state, net, 1), std::nullopt);
  EXPECT_FALSE(t.dir.Exists("77B0.TNX"));

  Posting posting;
  EXPECT_EQ(PlanAdjustmentNote(posting, t.state, net, "Waived late fee"), 1);
  // Each plan is carried out before the next one is planned, since the next offset comes from the
  // file's length at planning time.
  CarryOutPosting(t.state.data_dir, posting);
  posting.steps.clear();
  // A 90-character text is cut to 80 'x' characters.
  EXPECT_EQ(PlanAdjustmentNote(posting, t.state, net, std::string(90, 'x')), 2);
  CarryOutPosting(t.state.data_dir, posting);
  EXPECT_EQ(t.dir.Read("77B0.TNX"),
            common::FixedText("Waived late fee", 80) + std::string(80, 'x'));
  EXPECT_EQ(ReadAdjustmentNote(t.state, net, 1), common::FixedText("Waived late fee", 80));
  EXPECT_EQ(ReadAdjustmentNote(t.state, net, 3), std::nullopt);
  EXPECT_EQ(ReadAdjustmentNote(t.state, net, 0), std::nullopt);

  // A torn last record is written over by the next note.
  t.dir.Write("77B0.TNX", t.dir.Read("77B0.TNX") + "torn");
  posting.steps.clear();
  EXPECT_EQ(PlanAdjustmentNote(posting, t.state, net, "Third"), 3);
  CarryOutPosting(t.state.data_dir, posting);
  // The four "torn" bytes were written over, so three whole notes make 240 bytes.
  EXPECT_EQ(t.dir.Size("77B0.TNX"), 240);
}

}  // namespace
}  // namespace billing
