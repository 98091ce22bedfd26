#pragma once

#include <QWidget>

// A rectangular frame of one-pixel lines; the inside is not painted. Raised: left and top in
// the palette's light role, right and bottom in its dark role; lowered the other way round.
class TBevel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(BevelStyle bevelStyle READ bevelStyle WRITE setBevelStyle)

 public:
  enum BevelStyle { Lowered, Raised };
  Q_ENUM(BevelStyle)

  explicit TBevel(QWidget* parent = nullptr);

  BevelStyle bevelStyle() const { return style_; }
  void setBevelStyle(BevelStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BevelStyle style_ = Lowered;
};
