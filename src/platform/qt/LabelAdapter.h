#pragma once
#include <QLabel>

#include "platform/Label.h"

// A QLabel seen through the engine's label view.
class LabelAdapter : public ILabel {
 public:
  explicit LabelAdapter(QLabel& label) : label_(label) {}
  void SetCaption(const std::string& caption) override {
    label_.setText(QString::fromStdString(caption));
  }

 private:
  QLabel& label_;
};
