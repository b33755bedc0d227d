#pragma once

// What a screen asks of a history list it shows: fill it with an exercise's past session sets,
// turn the rows' correction buttons on or off (off while a timer runs), and drive the rows'
// held buttons once per frame. SessionList is the real one; a screen's tests can use a small fake.
class SessionListView {
  public:
    virtual ~SessionListView() = default;
    virtual void GenerateListForExercise(int exerciseId) = 0;
    virtual void SetActiveEditButtons(bool active) = 0;
    virtual void ClearList() = 0;
    // Once per frame while the screen is shown; without it a held correction button never repeats.
    virtual void Update() {}
};
