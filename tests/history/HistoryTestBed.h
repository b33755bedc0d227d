#pragma once

// A started store on a temporary folder with a manual clock in UTC, the texts, a recording
// vibrator, and bare templates of the history list's rows (named parts only, no layout), so
// the history controllers can be driven without the app's screen layout.
#include <memory>
#include <string>
#include <vector>

#include "analysis/SessionGrouping.h"
#include "history/SessionList.h"
#include "history/SessionListItem.h"
#include "history/SessionListItemDetailed.h"
#include "input/MobileVibrate.h"
#include "platform/headless/RecordingVibrator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "store/ExerciseManager.h"
#include "support/ScopedTimeZone.h"
#include "support/StoreTestBed.h"
#include "support/StoredRecords.h"
#include "text/StringTools.h"

class HistoryTestBed {
  public:
    static constexpr int64_t kSecond = DateTime::TicksPerSecond;
    static constexpr int64_t kMinute = 60 * kSecond;

    HistoryTestBed() {
        store().ReplaceGrouping([this](const GroupingInput& input) {
            ++recalculations;
            return SessionGrouping::Recalculate(input);
        });
        store().Start();
    }

    ExerciseManager& store() { return bed.store(); }

    Exercise& AddExercise(int id, Exercise::ExerciseType type, std::string name = {}) {
        if (name.empty()) name = "exercise " + std::to_string(id);
        return SaveExercise(store(), {.name = std::move(name), .type = type, .id = id});
    }

    // A session that ends `minutesAgo` before the clock's now, saved through the store. Add them
    // oldest first: the store puts each new one at the front.
    Session& AddSession(int exerciseId, double minutesAgo, double seconds = 60, int repetitions = 1,
                        int amount = 0) {
        const int64_t end = bed.clock.UtcNowTicks() - static_cast<int64_t>(minutesAgo * kMinute);
        return SaveSession(store(),
                           {.exerciseId = exerciseId,
                            .start = DateTime::FromUtcTicks(end - static_cast<int64_t>(seconds * kSecond)),
                            .end = DateTime::FromUtcTicks(end),
                            .repetitions = repetitions,
                            .amount = amount});
    }

    // Blocks of sessions two minutes apart, the blocks two hours apart, oldest block first in
    // `sizes`' last entry so that the list shows them in the order given. Repetitions count up
    // within a block in the order the sessions were done, so rows can be told apart.
    void AddBlocks(int exerciseId, const std::vector<int>& sizes) {
        for (size_t b = sizes.size(); b-- > 0;) {
            const double blockEnd = 120.0 * static_cast<double>(b) + 10;
            for (int i = 0; i < sizes[b]; ++i)
                AddSession(exerciseId, blockEnd + 2.0 * (sizes[b] - 1 - i), 60, i + 1);
        }
    }

    static std::shared_ptr<Widget> SetTemplate() {
        auto header = Widget::Create<Panel>("Header");
        header->Add<Label>(SessionListSet::timeLabelName);
        header->Add<Label>(SessionListSet::valueLabelName);
        header->Add<Container>(SessionListSet::itemParentName);
        return header;
    }
    static std::shared_ptr<Widget> PlainRowTemplate(const std::string& valueText = {}) {
        auto row = Widget::Create<Panel>("Row");
        row->Add<Image>(SessionListItemBase::backgroundName);
        row->Add<Label>(SessionListItemBase::valueLabelName, valueText);
        return row;
    }
    static std::shared_ptr<Widget> DetailedRowTemplate(const std::string& valueText = {}) {
        auto row = PlainRowTemplate(valueText);
        row->Add<Label>(SessionListItemDetailed::exerciseNameLabelName);
        row->Add<Label>(SessionListItemDetailed::dateLabelName);
        return row;
    }
    static std::shared_ptr<Widget> EditableRowTemplate() {
        auto row = PlainRowTemplate();
        row->Add<Button>(SessionListItem::editButtonName);
        auto hidden = [&row](const char* name) -> Widget& {
            Widget& panel = row->Add<Panel>(name);
            panel.SetShown(false);
            return panel;
        };
        Widget& edit = hidden(SessionListItem::editPanelName);
        edit.Add<Button>(SessionListItem::editTimeButtonName);
        edit.Add<Button>(SessionListItem::editCountButtonName);
        edit.Add<Button>(SessionListItem::editAmountButtonName);
        hidden(SessionListItem::editTimePanelName).Add<Label>(SessionListItem::editExtraLabelName);
        hidden(SessionListItem::editCountPanelName);
        hidden(SessionListItem::editAmountPanelName);
        hidden(SessionListItem::deletePanelName);
        return row;
    }

    enum class Rows { Plain, Detailed, Editable };
    // A list on `screen`'s container "List", with a load-more panel; it clears when `screen` hides.
    std::unique_ptr<SessionList> MakeList(Rows rows, std::shared_ptr<Widget> rowTemplate = nullptr) {
        Container& container = screen->Add<Container>("List");
        Widget& loadMore = container.Add<Panel>("LoadMore");
        SessionList::RowFactory factory;
        if (!rowTemplate) {
            rowTemplate = rows == Rows::Editable   ? EditableRowTemplate()
                          : rows == Rows::Detailed ? DetailedRowTemplate()
                                                   : PlainRowTemplate();
        }
        if (rows == Rows::Editable) {
            factory = [this](Widget& row, SessionList& owner, std::weak_ptr<SessionListSet> header) {
                return std::make_shared<SessionListItem>(row, services, owner, std::move(header));
            };
        } else if (rows == Rows::Detailed) {
            factory = [this](Widget& row, SessionList&, std::weak_ptr<SessionListSet>) {
                return std::make_shared<SessionListItemDetailed>(row, services);
            };
        }
        return std::make_unique<SessionList>(container, SessionList::Templates{SetTemplate(), rowTemplate},
                                             &loadMore, factory, services, screen.get());
    }

    // The rows of one block, in the order shown.
    static std::vector<Widget*> RowsOf(const Widget& header) {
        std::vector<Widget*> rows;
        if (const Widget* parent = header.Find(SessionListSet::itemParentName))
            for (const auto& row : parent->Children())
                rows.push_back(row.get());
        return rows;
    }
    static std::string ValueOf(const Widget& row) {
        const auto* label = row.FindAs<Label>(SessionListItemBase::valueLabelName);
        return label ? label->text : "<none>";
    }

    ScopedTimeZone zone{"UTC0"};
    StoreTestBed bed;
    RecordingVibrator vibrator;
    MobileVibrate mobileVibrate{&vibrator};
    StringTools texts{bed.clock, bed.culture, bed.store(), bed.store().Queries()};
    SessionListServices services{bed.store(), texts, mobileVibrate, bed.clock, bed.log};
    std::shared_ptr<Widget> screen = Widget::Create<Panel>("Screen");
    int recalculations = 0;
};
