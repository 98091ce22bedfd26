#include "unit1.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMetaEnum>
#include <QScreen>
#include <optional>
#include <vector>

#include "ascii_shaping.h"
#include "edit_field.h"
#include "layout.h"
#include "result_notice.h"
#include "scaling.h"
#include "ui_unit1.h"

TForm1* Form1 = nullptr;

namespace {

// The palette role named by a widget's dynamic property in the form definition.
std::optional<QPalette::ColorRole> RoleProperty(const QWidget& widget, const char* name) {
  const QVariant value = widget.property(name);
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const int role = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(
      value.toString().toLatin1().constData(), &ok);
  if (!ok) return std::nullopt;
  return static_cast<QPalette::ColorRole>(role);
}

int IntProperty(const QWidget& widget, const char* name) { return widget.property(name).toInt(); }

mirnavo::Edges EdgesOf(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

int PrimaryScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

}  // namespace

TForm1::TForm1(FailureReport report_failure, QWidget* parent)
    : TForm1(0, mirnavo::Recalculate, std::move(report_failure), parent) {}

TForm1::TForm1(int screen_dpi, Recalculation recalculation, FailureReport report_failure,
               QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      recalculation_(std::move(recalculation)),
      report_failure_(std::move(report_failure)) {
  // Fields get their "0" before their change handlers are connected, so building the window
  // runs no recalculation.
  ui_->setupUi(this);
  fields_ = {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5,
             ui_->Edit6, ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10};
  // System menu and minimize box; no maximize box, and the size is fixed below.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  move(property("designPosition").toPoint());
  ApplyColours();
  QCoreApplication::instance()->installEventFilter(this);
  ScaleToResolution(screen_dpi > 0 ? screen_dpi : PrimaryScreenDpi());
  FitControls();
  // Results are ASCII (digits, signs, a separator, an exponent). Where the face gives them the
  // same glyphs and positions without the text shaper, their layout on every change and the
  // measuring on every paint skip it (window keystroke).
  for (QLineEdit* edit : fields_) {
    if (!edit->isReadOnly() || !AsciiNeedsNoShaping(edit->font())) continue;
    QFont unshaped = edit->font();
    unshaped.setStyleStrategy(
        QFont::StyleStrategy(unshaped.styleStrategy() | QFont::PreferNoShaping));
    edit->setFont(unshaped);
  }
  // After the layout, which it takes no part in.
  result_notice_ = new TResultNotice(ui_->Edit10->accessibleName().toStdString(),
                                     ReadText(mirnavo::Field::Edit10), this);
  for (QLineEdit* edit : fields_) {
    if (auto* input = qobject_cast<TEdit*>(edit); input != nullptr && !input->isReadOnly())
      connect(input, &TEdit::CompositionChanged, result_notice_,
              &TResultNotice::CompositionChanged);
  }
}

TForm1::~TForm1() = default;

void TForm1::ApplyColours() {
  const QPalette system = QApplication::palette();
  const QColor text =
      system.color(RoleProperty(*this, "fontColorRole").value_or(QPalette::WindowText));
  QPalette own = palette();
  own.setColor(QPalette::Window,
               system.color(RoleProperty(*this, "colorRole").value_or(QPalette::Window)));
  own.setColor(QPalette::WindowText, text);
  setPalette(own);
  for (QLineEdit* edit : fields_) {
    QPalette field = edit->palette();
    field.setColor(QPalette::Base,
                   system.color(RoleProperty(*edit, "colorRole").value_or(QPalette::Base)));
    field.setColor(QPalette::Text, text);
    // A field shows its selection only while it has focus. QLineEdit drops the selection when
    // another field takes the focus, but keeps and draws it when the window loses it; in the
    // inactive colours the selection looks like the rest of the text until the window is back.
    field.setColor(QPalette::Inactive, QPalette::Highlight, field.color(QPalette::Base));
    field.setColor(QPalette::Inactive, QPalette::HighlightedText, text);
    edit->setPalette(field);
  }
}

void TForm1::ScaleToResolution(int screen_dpi) {
  const int design_dpi = IntProperty(*this, "pixelsPerInch");
  const int design_text_height = IntProperty(*this, "textHeight");
  // Font sizes in the form definition are points at the design resolution.
  QFont form_font = font();
  const int design_pixels = mirnavo::PointsToPixels(form_font.pointSize(), design_dpi);
  form_font.setPixelSize(mirnavo::FontPixelsForResolution(design_pixels, screen_dpi, design_dpi));
  setFont(form_font);

  const int measured = QFontMetrics(form_font).height();
  const QList<QWidget*> controls = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* control : controls) {
    // Controls with a font of their own keep its size in points at the screen's resolution.
    if (!control->testAttribute(Qt::WA_SetFont)) continue;
    QFont own = control->font();
    const int own_design_pixels = mirnavo::PointsToPixels(own.pointSize(), design_dpi);
    const int points =
        mirnavo::OwnFontPoints(own_design_pixels, screen_dpi, measured, design_text_height);
    own.setPixelSize(mirnavo::PointsToPixels(points, screen_dpi));
    control->setFont(own);
  }
  if (measured == design_text_height) return;
  for (QWidget* control : controls) {
    const mirnavo::Edges scaled =
        mirnavo::ScaleEdges(EdgesOf(control->geometry()), measured, design_text_height);
    control->setGeometry(scaled.left, scaled.top, scaled.right - scaled.left,
                         scaled.bottom - scaled.top);
  }
}

void TForm1::FitControls() {
  std::vector<mirnavo::Edges> placed;
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QFontMetrics metrics(control->font());
    mirnavo::Edges edges = EdgesOf(control->geometry());
    if (qobject_cast<QLineEdit*>(control) != nullptr) {
      edges = mirnavo::FitEdit(edges, metrics.height());
    } else if (const auto* label = qobject_cast<QLabel*>(control)) {
      edges = mirnavo::FitLabel(edges, metrics.horizontalAdvance(label->text()), metrics.height());
    }
    control->resize(edges.right - edges.left, edges.bottom - edges.top);
    placed.push_back(edges);
  }
  // The user cannot change the client area.
  const mirnavo::ClientSize client = mirnavo::ClientAreaSize(placed);
  setFixedSize(client.width, client.height);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The system's colours changed: take the named roles' new colours.
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
    ApplyColours();
  return QWidget::eventFilter(watched, event);
}

QLineEdit* TForm1::FieldEdit(mirnavo::Field field) const {
  return fields_.at(static_cast<std::size_t>(field));
}

std::string TForm1::ReadText(mirnavo::Field field) const {
  return FieldEdit(field)->text().toStdString();
}

void TForm1::WriteText(mirnavo::Field field, const std::string& text) {
  QLineEdit* edit = FieldEdit(field);
  const QString value = QString::fromStdString(text);
  // Setting the same text again would still move the caret and drop the selection.
  if (edit->text() == value) return;
  edit->setText(value);
  // QLineEdit leaves the caret at the end and scrolls there, so a result wider than its field
  // would show only its tail. With the caret at the start it shows from its first character.
  edit->setCursorPosition(0);
}

void TForm1::Edit1Change() { RunRecalculation(); }
void TForm1::Edit2Change() { RunRecalculation(); }
void TForm1::Edit4Change() { RunRecalculation(); }
void TForm1::Edit3Change() { RunRecalculation(); }
void TForm1::Edit5Change() { RunRecalculation(); }

void TForm1::ErrorBoxChanged(bool open) { result_notice_->ErrorBoxChanged(open); }

void TForm1::RunRecalculation() {
  // No failure may leave a handler: Qt's event delivery is not exception-safe.
  try {
    recalculation_(*this);
  } catch (...) {
    report_failure_(std::current_exception());
  }
  result_notice_->ResultsChanged(ReadText(mirnavo::Field::Edit10));
}
