#include "data/DataFileFormat.h"

#include <gtest/gtest.h>

#include "data/Exercise.h"
#include "data/Session.h"

TEST(DataFileFormat, SessionsRoundTripInFieldOrder) {
    DataContainer<Session> container;
    container.lastSaveSinceEpoch = 1734567890;
    auto session = std::make_shared<Session>();
    session->id = 3;
    session->exerciseId = 7;
    session->startTimeSerializable = 133000000000000000;
    session->endTimeSerializable = 133000000600000000;
    session->repetitions = 12;
    container.data.push_back(session);

    const std::string json = DataFileFormat::Serialize(container);
    EXPECT_EQ(json, "{\"lastSaveSinceEpoch\":1734567890,\"data\":[{\"id\":3,\"exerciseId\":7,"
                    "\"startTimeSerializable\":133000000000000000,\"endTimeSerializable\":133000000600000000,"
                    "\"repetitions\":12,\"amount\":0}]}");

    std::string error;
    auto parsed = DataFileFormat::Parse<Session>(json, error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->data.size(), 1u);
    EXPECT_EQ(parsed->data[0]->endTimeSerializable, 133000000600000000);
    EXPECT_EQ(DataFileFormat::Serialize(*parsed), json);
}

TEST(DataFileFormat, ExerciseFloatsUseShortestForm) {
    DataContainer<Exercise> container;
    auto exercise = std::make_shared<Exercise>();
    exercise->defaultTime = 0.1f;
    exercise->tags = {"a\"b", "c"};
    container.data.push_back(exercise);
    const std::string json = DataFileFormat::Serialize(container);
    EXPECT_NE(json.find("\"defaultTime\":0.1,"), std::string::npos) << json;
    std::string error;
    auto parsed = DataFileFormat::Parse<Exercise>(json, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->data[0]->defaultTime, 0.1f);
    EXPECT_EQ(parsed->data[0]->tags, (std::vector<std::string>{"a\"b", "c"}));
}
