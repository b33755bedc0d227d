// The file's line written a piece at a time is the line written whole, byte for byte, however
// the pieces fall; and a long list never needs more than about one piece of memory for it.
#include <cstdint>

#include <gtest/gtest.h>

#include "data/DataFileFormat.h"
#include "data/Exercise.h"
#include "data/Session.h"

namespace {

// The values depend on the index alone, so two calls with the same count give the same text. Ids
// run down from count to 1, and repetitions go from -3 to 46, which makes the records differ in
// length and the piece ends fall at different places in them.
DataContainer<Session> Sessions(int count) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 1734567890;
    for (int i = 0; i < count; ++i) {
        auto session = std::make_shared<Session>();
        session->id = count - i;
        session->exerciseId = i % 97;
        session->startTimeSerializable = 638000000000000000 - int64_t{i} * 36'000'000'000;
        session->endTimeSerializable = session->startTimeSerializable + 900'000'000;
        session->repetitions = i % 50 - 3; // negatives too
        session->amount = i % 7;
        container.data.push_back(session);
    }
    return container;
}

// Quotes, backslashes, line breaks and a two-byte letter take more room or care in the text than
// plain letters, so a record's written length is not simply the sum of its fields. Notes are empty
// for every third exercise.
DataContainer<Exercise> Exercises() {
    DataContainer<Exercise> container;
    container.lastSaveSinceEpoch = 1734567890;
    for (int i = 0; i < 40; ++i) {
        auto exercise = std::make_shared<Exercise>();
        exercise->id = i;
        exercise->name = "Push-up \"wide\" " + std::to_string(i) + " \xC3\xA9";
        exercise->notes = i % 3 ? "line\nbreak" : "";
        exercise->tags = {"Arms", "a\\b"};
        exercise->defaultAmount = 2.5f * static_cast<float>(i);
        container.data.push_back(exercise);
    }
    return container;
}

struct Written {
    std::string line;
    std::vector<size_t> pieces;
};
// Joins the pieces again and keeps the size of each. The taker copies the text at once, so nothing
// here relies on the buffer after a piece has been handed over. It accepts every piece, so the
// writer must report that it finished.
template <typename Record> Written InPieces(const DataContainer<Record>& container, size_t pieceSize) {
    Written written;
    std::string buffer;
    const bool whole = DataFileFormat::WriteLineInPieces(container.lastSaveSinceEpoch, container, buffer,
                                                         pieceSize, [&](std::string_view piece) {
                                                             written.line.append(piece);
                                                             written.pieces.push_back(piece.size());
                                                             return true;
                                                         });
    EXPECT_TRUE(whole);
    return written;
}

template <typename Record> void ExpectSameLineInAnyPieces(const DataContainer<Record>& container) {
    const std::string line = DataFileFormat::Serialize(container) + "\n";
    // The sizes run from a piece as small as can be to one nothing can fill. The line's own length
    // and one less lie on both sides of the point where a single piece is enough, and SIZE_MAX
    // would wrap round if the writer added anything to it.
    for (const size_t pieceSize :
         {size_t{1}, size_t{7}, size_t{200}, line.size() - 1, line.size(), size_t{1} << 20, SIZE_MAX}) {
        SCOPED_TRACE("pieces of " + std::to_string(pieceSize));
        const Written written = InPieces(container, pieceSize);
        EXPECT_EQ(written.line, line);
        ASSERT_FALSE(written.pieces.empty());
        // A piece may run over the asked size but not fall short of it; only the last one may, as
        // it takes what is left.
        for (size_t i = 0; i + 1 < written.pieces.size(); ++i)
            EXPECT_GE(written.pieces[i], pieceSize) << "piece " << i;
        if (pieceSize >= line.size()) {
            EXPECT_EQ(written.pieces.size(), 1u);
        }
    }
}

TEST(DataFileFormatPieces, TheLineInPiecesIsTheLineWrittenWhole) {
    ExpectSameLineInAnyPieces(Sessions(3000));
    ExpectSameLineInAnyPieces(Exercises());
    ExpectSameLineInAnyPieces(Sessions(0));
    // A snapshot held by value writes the same as the container it was taken from.
    const DataContainer<Session> container = Sessions(500);
    std::vector<Session> snapshot;
    for (const auto& session : container.data)
        snapshot.push_back(*session);
    std::string buffer, line;
    DataFileFormat::WriteLineInPieces(container.lastSaveSinceEpoch, snapshot, buffer, 100,
                                      [&](std::string_view piece) {
                                          line.append(piece);
                                          return true;
                                      });
    EXPECT_EQ(line, DataFileFormat::Serialize(container) + "\n");
}

TEST(DataFileFormatPieces, ALongListTakesAboutOnePieceOfMemoryAndStopsWhenTheTakerDoes) {
    // At about 140 bytes a record the text makes some 129 pieces of 64 KB, comfortably over the
    // 100 asked for below.
    const DataContainer<Session> container = Sessions(60000); // about 8 MB of text
    constexpr size_t pieceSize = 64u << 10;
    std::string buffer;
    size_t pieces = 0, total = 0;
    DataFileFormat::WriteLineInPieces(container.lastSaveSinceEpoch, container, buffer, pieceSize,
                                      [&](std::string_view piece) {
                                          ++pieces;
                                          total += piece.size();
                                          return true;
                                      });
    EXPECT_GT(pieces, 100u);
    EXPECT_LT(buffer.capacity(), 2 * pieceSize) << "the buffer holds a piece, not the text";
    // The one byte more is the line feed that ends the line, which Serialize leaves out.
    EXPECT_EQ(total, DataFileFormat::Serialize(container).size() + 1);

    // The taker says yes to pieces 1 and 2 and no to the third. The count staying at 3 shows that
    // it is not called again after its refusal.
    pieces = 0;
    EXPECT_FALSE(DataFileFormat::WriteLineInPieces(container.lastSaveSinceEpoch, container, buffer, pieceSize,
                                                   [&](std::string_view) { return ++pieces < 3; }));
    EXPECT_EQ(pieces, 3u);
}

} // namespace
