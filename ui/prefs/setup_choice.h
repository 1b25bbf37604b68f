// The setup name box of the FTP and Telnet pages and the list behind it.
//
// Over the configuration's setups the page edits them in place: "<New>" at
// the end of the list appends a fresh setup, choosing another entry stores
// the shown fields first, a name typed into the box becomes the current
// setup's name when the list drops down, and the current index follows.
// Over a target the box lists the configuration's setups and a chosen one
// is copied whole into the fields.
#pragma once

#include "ui/kit/text.h"
#include "ui/prefs/setup_combo.h"

#include <QSignalBlocker>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sl::ui {

// The entry at the end of the name list that appends a setup.
inline constexpr const char* kNewSetupEntry = "<New>";

template <class Setup>
class SetupChoice {
public:
    struct Page {
        std::function<void(const Setup&)> show;  // fills the fields from a setup
        std::function<void(Setup&)> store;  // stores the fields (not the name)
        std::function<Setup()> fresh;  // what "<New>" appends
    };

    void EditList(CSetupCombo* box, Page page, std::vector<Setup>& setups, std::int16_t& current) {
        box_ = box;
        page_ = std::move(page);
        setups_ = &setups;
        currentIndex_ = &current;
        if (current < 0 || current >= count()) current = 0;
        refill();
        if (Setup* s = Current()) page_.show(*s);
        box_->SetBeforePopup([this] {
            if (Setup* s = Current()) s->name.assignCut(FromQ(box_->currentText()));
            refill();
        });
        QObject::connect(box_, &QComboBox::activated, box_, [this](int index) { chosen(index); });
    }

    void EditTarget(CSetupCombo* box, Page page, Setup& target, const std::vector<Setup>& choices) {
        box_ = box;
        page_ = std::move(page);
        target_ = &target;
        int selected = -1;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            box_->addItem(ToQ(choices[i].name.str()));
            if (selected < 0 && choices[i].name == target.name) selected = static_cast<int>(i);
        }
        box_->setCurrentIndex(selected);
        box_->setEditText(ToQ(target.name.str()));
        page_.show(target);
        const std::vector<Setup>* list = &choices;
        QObject::connect(box_, &QComboBox::activated, box_, [this, list](int index) {
            if (index < 0 || index >= static_cast<int>(list->size())) return;
            const Setup& picked = (*list)[static_cast<std::size_t>(index)];
            page_.show(picked);
            box_->setEditText(ToQ(picked.name.str()));
        });
    }

    // The setup the fields belong to: the target, or the current one of the list.
    Setup* Current() {
        if (target_) return target_;
        if (!setups_ || *currentIndex_ < 0 || *currentIndex_ >= count()) return nullptr;
        return &(*setups_)[static_cast<std::size_t>(*currentIndex_)];
    }

private:
    int count() const { return static_cast<int>(setups_->size()); }

    void refill() {
        QSignalBlocker block(box_);
        box_->clear();
        for (const Setup& s : *setups_) box_->addItem(ToQ(s.name.str()));
        box_->addItem(QString::fromLatin1(kNewSetupEntry));
        box_->setCurrentIndex(*currentIndex_ < count() ? *currentIndex_ : -1);
    }

    void chosen(int index) {
        // The name was taken from the box when the list dropped down; by now
        // the box shows the chosen entry's name.
        if (Setup* s = Current()) page_.store(*s);
        if (index >= count()) {
            setups_->push_back(page_.fresh());
            index = count() - 1;
        }
        *currentIndex_ = static_cast<std::int16_t>(index);
        refill();
        if (Setup* s = Current()) page_.show(*s);
    }

    CSetupCombo* box_ = nullptr;
    Page page_;
    std::vector<Setup>* setups_ = nullptr;
    std::int16_t* currentIndex_ = nullptr;
    Setup* target_ = nullptr;
};

}  // namespace sl::ui
