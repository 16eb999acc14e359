// The output buffer over a sink that records each write, or fails part way.
#include "platform/output_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_sink.h"
#include "platform/exceptions.h"

namespace tally {
namespace {

using testing::FakeSink;

std::vector<std::string> Writes(const FakeSink& sink) {
  std::vector<std::string> writes;
  for (const FakeSink::Write& write : sink.writes())
    writes.push_back(write.bytes);
  return writes;
}

TEST(TOutputBufferTest, HoldsPiecesUntilTheNextDoesNotFitOrAFlush) {
  FakeSink sink;
  TOutputBuffer out(sink, 8);
  out.Append("abc");
  out.Append("");
  out.Append("defg");
  out.Append("h");  // 8 bytes: full, but all fit
  EXPECT_TRUE(sink.writes().empty());
  out.Append("i");
  EXPECT_EQ(Writes(sink), std::vector<std::string>{"abcdefgh"});
  out.Append("jklmno");
  out.Append("pq");  // 9 bytes would not fit
  out.Flush();
  out.Flush();  // nothing held: no write
  EXPECT_EQ(Writes(sink),
            (std::vector<std::string>{"abcdefgh", "ijklmno", "pq"}));
}

TEST(TOutputBufferTest, APieceOfTheCapacityOrMoreGoesOutUncopied) {
  for (size_t size : {8, 9, 100}) {
    FakeSink sink;
    TOutputBuffer out(sink, 8);
    const std::string big(size, 'x');
    out.Append("ab");
    out.Append(big);
    out.Append("cd");
    out.Flush();
    ASSERT_EQ(Writes(sink), (std::vector<std::string>{"ab", big, "cd"}))
        << size;
    EXPECT_EQ(sink.writes()[1].data, big.data()) << size;
  }
  FakeSink sink;
  TOutputBuffer out(sink, 8);
  const std::string big(8, 'y');
  out.Append(big);  // nothing held before it: one write
  EXPECT_EQ(Writes(sink), std::vector<std::string>{big});
  EXPECT_EQ(sink.writes()[0].data, big.data());
  out.Append("7 bytes");  // one below the capacity: held
  EXPECT_EQ(sink.writes().size(), 1u);
}

// The bytes that reach a sink which takes only so many are the first bytes of
// the output, whichever write fails; the failure reaches the caller, and what
// was held is not sent again.
TEST(TOutputBufferTest, ASinkThatFailsPartWayGetsTheFirstBytesAndRaises) {
  const std::string kPieces[] = {"abc", "defgh", std::string(20, 'B'), "ij",
                                 "k"};
  std::string all;
  for (const std::string& piece : kPieces) all += piece;
  for (size_t room = 0; room < all.size(); ++room) {
    FakeSink sink(room);
    TOutputBuffer out(sink, 8);
    bool raised = false;
    try {
      for (const std::string& piece : kPieces) out.Append(piece);
      out.Flush();
    } catch (const EWriteError&) {
      raised = true;
    }
    EXPECT_TRUE(raised) << "room " << room;
    EXPECT_EQ(sink.bytes(), all.substr(0, room)) << "room " << room;
    size_t writes = sink.writes().size();
    out.Flush();
    EXPECT_EQ(sink.writes().size(), writes) << "room " << room;
  }
}

TEST(TOutputBufferTest, AfterAFailedFlushTheBufferStartsAfresh) {
  FakeSink sink(0);
  TOutputBuffer out(sink, 8);
  out.Append("lost");
  EXPECT_THROW(out.Flush(), EWriteError);
  out.Append("new");
  EXPECT_THROW(out.Flush(), EWriteError);
  EXPECT_EQ(Writes(sink), (std::vector<std::string>{"lost", "new"}));
}

}  // namespace
}  // namespace tally
