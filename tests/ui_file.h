// The widgets of a Qt form definition (.ui) as written there, for tests that check what a shell
// made of the form against the form itself instead of against copies of its values.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirnavo::testing {

struct UiWidget {
  std::string class_name;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;  // UTF-8; "" where the widget has none
  std::string accessible_name;
  std::string accessible_description;
  std::string font_family;  // "" where the widget has no font of its own
  int font_points = 0;
  std::string buddy;  // a label's: the name of the widget it labels
  // The form's own: its title, where it first appears and the resolution it was designed at.
  std::string title;
  int design_x = 0, design_y = 0;
  int pixels_per_inch = 0;
  int text_height = 0;
};

namespace ui_detail {

inline std::string Unescape(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), character);
  }
  return text;
}

inline std::string StringProperty(const std::string& body, const std::string& property) {
  const std::regex pattern("<property name=\"" + property +
                           "\"[^>]*>\\s*<string[^>]*>([^<]*)</string>");
  std::smatch match;
  return std::regex_search(body, match, pattern) ? Unescape(match[1]) : std::string();
}

inline int NumberProperty(const std::string& body, const std::string& property) {
  const std::regex pattern("<property name=\"" + property +
                           "\"[^>]*>\\s*<number>(-?\\d+)</number>");
  std::smatch match;
  return std::regex_search(body, match, pattern) ? std::stoi(match[1]) : 0;
}

}  // namespace ui_detail

// Every widget of the file in document order, the form itself first. Each widget's own
// properties are those between its start tag and the next widget's start or end tag.
inline std::vector<UiWidget> ReadUiWidgets(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  const std::regex start("<widget class=\"([^\"]+)\" name=\"([^\"]+)\">");
  const std::regex geometry(
      "<property name=\"geometry\">\\s*<rect>\\s*<x>(-?\\d+)</x>\\s*<y>(-?\\d+)</y>\\s*"
      "<width>(\\d+)</width>\\s*<height>(\\d+)</height>");
  const std::regex font(
      "<property name=\"font\">\\s*<font>\\s*<family>([^<]*)</family>\\s*"
      "<pointsize>(\\d+)</pointsize>");
  const std::regex buddy("<property name=\"buddy\">\\s*<cstring>([^<]*)</cstring>");
  const std::regex design_position(
      "<property name=\"designPosition\"[^>]*>\\s*<point>\\s*<x>(-?\\d+)</x>\\s*"
      "<y>(-?\\d+)</y>");
  std::vector<UiWidget> widgets;
  for (auto it = std::sregex_iterator(file.begin(), file.end(), start);
       it != std::sregex_iterator(); ++it) {
    const std::size_t body_start = static_cast<std::size_t>(it->position() + it->length());
    const std::size_t body_end =
        std::min(file.find("<widget ", body_start), file.find("</widget>", body_start));
    const std::string body = file.substr(body_start, body_end - body_start);
    UiWidget widget;
    widget.class_name = (*it)[1];
    widget.name = (*it)[2];
    std::smatch match;
    if (std::regex_search(body, match, geometry)) {
      widget.x = std::stoi(match[1]);
      widget.y = std::stoi(match[2]);
      widget.width = std::stoi(match[3]);
      widget.height = std::stoi(match[4]);
    }
    widget.text = ui_detail::StringProperty(body, "text");
    widget.accessible_name = ui_detail::StringProperty(body, "accessibleName");
    widget.accessible_description = ui_detail::StringProperty(body, "accessibleDescription");
    if (std::regex_search(body, match, font)) {
      widget.font_family = ui_detail::Unescape(match[1]);
      widget.font_points = std::stoi(match[2]);
    }
    if (std::regex_search(body, match, buddy)) widget.buddy = match[1];
    widget.title = ui_detail::StringProperty(body, "windowTitle");
    if (std::regex_search(body, match, design_position)) {
      widget.design_x = std::stoi(match[1]);
      widget.design_y = std::stoi(match[2]);
    }
    widget.pixels_per_inch = ui_detail::NumberProperty(body, "pixelsPerInch");
    widget.text_height = ui_detail::NumberProperty(body, "textHeight");
    widgets.push_back(std::move(widget));
  }
  return widgets;
}

// The widget of that name; throws if the file has none.
inline const UiWidget& UiWidgetNamed(const std::vector<UiWidget>& widgets,
                                     const std::string& name) {
  const auto found = std::find_if(widgets.begin(), widgets.end(),
                                  [&name](const UiWidget& widget) { return widget.name == name; });
  if (found == widgets.end()) throw std::out_of_range("the form has no " + name);
  return *found;
}

}  // namespace mirnavo::testing
