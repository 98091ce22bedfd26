"""The form-table generator on small form definitions: what it writes and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "gen_form_table.py")

FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>TForm1</class>
 <widget class="QWidget" name="TForm1">
  <property name="windowTitle"><string>Title "quoted" \\ back</string></property>
  <property name="font"><font><family>Face</family><pointsize>9</pointsize></font></property>
  <property name="designPosition" stdset="0"><point><x>1</x><y>2</y></point></property>
  <property name="pixelsPerInch" stdset="0"><number>96</number></property>
  <property name="textHeight" stdset="0"><number>12</number></property>
  <property name="colorRole" stdset="0"><string>Button</string></property>
  {controls}
 </widget>
 <tabstops><tabstop>Edit2</tabstop><tabstop>Edit1</tabstop></tabstops>
 <connections>
  <connection><sender>Edit2</sender><signal>textChanged(QString)</signal><receiver>TForm1</receiver><slot>Edit2Change()</slot></connection>
 </connections>
</ui>
"""

CONTROLS = """
  <widget class="QLabel" name="Label1">
   <property name="geometry"><rect><x>3</x><y>4</y><width>5</width><height>6</height></rect></property>
   <property name="text"><string>距離</string></property>
  </widget>
  <widget class="TEdit" name="Edit1">
   <property name="geometry"><rect><x>10</x><y>20</y><width>30</width><height>40</height></rect></property>
   <property name="font"><font><family>Face</family><pointsize>15</pointsize></font></property>
   <property name="focusPolicy"><enum>Qt::ClickFocus</enum></property>
   <property name="colorRole" stdset="0"><string>Midlight</string></property>
   <property name="text"><string>0</string></property>
   <property name="readOnly"><bool>true</bool></property>
   <property name="accessibleName"><string notr="true">単価 "A"</string></property>
   <property name="accessibleDescription"><string notr="true">1行目\の価格</string></property>
  </widget>
  <widget class="TEdit" name="Edit2">
   <property name="geometry"><rect><x>1</x><y>1</y><width>1</width><height>1</height></rect></property>
   <property name="colorRole" stdset="0"><string>Base</string></property>
   <property name="text"><string>0</string></property>
  </widget>
"""


def run(controls):
    with tempfile.TemporaryDirectory() as folder:
        ui = os.path.join(folder, "form.ui")
        out = os.path.join(folder, "form.inc")
        with open(ui, "w", encoding="utf-8") as f:
            f.write(FORM.replace("{controls}", controls))
        result = subprocess.run([sys.executable, GENERATOR, ui, out], capture_output=True, text=True)
        text = open(out, encoding="utf-8").read() if os.path.exists(out) else None
        return result.returncode, text, result.stderr


class GenerateFormTableTest(unittest.TestCase):
    def test_writes_each_control_with_its_settings(self):
        code, text, _ = run(CONTROLS)
        self.assertEqual(code, 0)
        self.assertIn('L"Title \\"quoted\\" \\\\ back"', text)
        self.assertIn("    1, 2,\n", text)
        self.assertIn('{ControlKind::kLabel, "Label1", 2001, 3, 4, 5, 6, L"\\u8DDD\\u96E2", 0, '
                      'SystemColour::kButtonFace, false, false, -1, false, L"", L""},', text)
        # Read-only, click focus only, own font, second in the tab order, no handler, and the
        # names for screen readers escaped as the captions are.
        self.assertIn('{ControlKind::kEdit, "Edit1", 1001, 10, 20, 30, 40, L"0", 15, '
                      "SystemColour::k3DLight, true, false, 1, false, "
                      'L"\\u5358\\u4FA1 \\"A\\"", L"1\\u884C\\u76EE\\\\\\u306E\\u4FA1\\u683C"},', text)
        self.assertIn('{ControlKind::kEdit, "Edit2", 1002, 1, 1, 1, 1, L"0", 0, '
                      'SystemColour::kWindow, false, true, 0, true, L"", L""},', text)

    def test_refuses_what_it_cannot_place(self):
        cases = {
            "unknown class": CONTROLS.replace('class="QLabel"', 'class="QPushButton"'),
            "name of another kind": CONTROLS.replace('name="Label1"', 'name="Edit9"'),
            "unknown colour role": CONTROLS.replace("Midlight", "Shadow"),
            "no geometry": CONTROLS.replace(
                '<property name="geometry"><rect><x>3</x><y>4</y><width>5</width><height>6</height></rect></property>', ""),
        }
        for what, controls in cases.items():
            with self.subTest(what):
                code, text, error = run(controls)
                self.assertEqual(code, 1)
                self.assertIsNone(text)
                self.assertIn("form.ui", error)


if __name__ == "__main__":
    unittest.main()
