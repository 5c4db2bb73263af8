#!/usr/bin/env python3
"""Writes the help file's pages from a ReadMe: one HTML page per section, in the ReadMe's language.

    help_pages.py <ReadMe> <language: en or ja> <prefix> <folder>

writes <folder>/<prefix><n>.htm for each section n (from 1) and prints one line per page,
"<file>\t<title>", for the contents. The ReadMe is plain text that reads well in Notepad; its
layout is the markup:

  Title            a line underlined with "=" or "-" starts a section (a page)
  ======

  A paragraph      lines at the left edge, blocks separated by blank lines

  1. An item       a numbered list; an item's further lines are indented
     more text

    name  text     lines indented two spaces: a table of names and what they are (the name,
    more  text     two or more spaces, the text; deeper lines go on with the text), or a
                   list when a line has no such gap

  "A control"      a control's caption at the left edge with its description indented four
      What it      spaces below it: a row of the table of options; an indented block after
      does.        it goes on with the description, which holds the same layout in turn

      code         any other block indented four spaces or more: shown as it is
"""
import html
import re
import sys


def sections(text):
    lines = text.replace("\r", "").split("\n")
    found = []
    for i, line in enumerate(lines):
        if i > 0 and lines[i - 1].strip() and re.fullmatch(r"=+|-+", line):
            found.append((i - 1, lines[i - 1]))
    if len(found) < 2:
        sys.exit("help_pages.py: no sections to make pages of")
    for n, (start, title) in enumerate(found):
        end = found[n + 1][0] if n + 1 < len(found) else len(lines)
        yield title, lines[start + 2:end]


def blocks(lines):
    block = []
    for line in lines + [""]:
        if line.strip():
            block.append(line.rstrip())
        elif block:
            yield block
            block = []


def indent(line):
    return len(line) - len(line.lstrip(" "))


def dedent(lines, by):
    return [line[by:] if line.strip() else "" for line in lines]


class Page:
    def __init__(self, language):
        self.language = language

    def join(self, lines):
        """Lines of one paragraph as one text: Japanese lines run on without a blank."""
        out = ""
        for line in (line.strip() for line in lines):
            if out and not (self.language == "ja" and ord(out[-1]) > 0x7F and ord(line[0]) > 0x7F):
                out += " "
            out += line
        return html.escape(out, quote=False)

    def convert(self, lines):
        """The HTML of a run of lines (blank lines included)."""
        parts = []
        options = []  # the rows of the table of options being built
        pending = list(blocks(lines))
        i = 0
        while i < len(pending):
            block = pending[i]
            head = [line for line in block if indent(line) == 0]
            lead = 0
            while lead < len(block) and indent(block[lead]) == 0:
                lead += 1
            if 0 < lead < len(block) and all(indent(line) >= 4 for line in block[lead:]):
                # An option: its caption, then its description, with the indented blocks after it.
                body = block[lead:]
                while i + 1 < len(pending) and all(indent(line) >= 4 for line in pending[i + 1]):
                    i += 1
                    body += [""] + pending[i]
                options.append((self.join(block[:lead]), self.convert(dedent(body, 4))))
                i += 1
                continue
            if options:
                parts.append(self.options(options))
                options = []
            if head and re.match(r"\d+\. ", block[0]):
                items = []
                for line in block:
                    if re.match(r"\d+\. ", line):
                        items.append([re.sub(r"^\d+\. ", "", line)])
                    else:
                        items[-1].append(line)
                parts.append("<ol>\n" + "".join(
                    "<li>" + self.join(item) + "</li>\n" for item in items) + "</ol>")
            elif not head and min(indent(line) for line in block) == 2:
                rows = []
                for line in block:
                    if indent(line) == 2:
                        rows.append([line.strip()])
                    else:
                        rows[-1].append(line)
                if all(re.search(r"\S {2,}\S", row[0]) for row in rows):
                    parts.append('<table class="names">\n' + "".join(
                        "<tr><th>%s</th><td>%s</td></tr>\n" % (
                            html.escape(re.split(r" {2,}", row[0], 1)[0], quote=False),
                            self.join([re.split(r" {2,}", row[0], 1)[1]] + row[1:]))
                        for row in rows) + "</table>")
                else:
                    parts.append("<ul>\n" + "".join(
                        "<li>" + self.join(row) + "</li>\n" for row in rows) + "</ul>")
            elif not head:
                parts.append("<pre>" + html.escape("\n".join(dedent(block, min(
                    indent(line) for line in block))), quote=False) + "</pre>")
            else:
                parts.append("<p>" + self.join(block) + "</p>")
            i += 1
        if options:
            parts.append(self.options(options))
        return "\n".join(parts)

    @staticmethod
    def options(rows):
        return '<table class="options">\n' + "".join(
            "<tr><th>%s</th><td>\n%s\n</td></tr>\n" % row for row in rows) + "</table>"


STYLE = """body { font-family: "Segoe UI", "Meiryo UI", "MS UI Gothic", sans-serif; font-size: 10pt; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #c0c0c0; padding: 3px 6px; text-align: left; vertical-align: top; }
th { background: #f0f0f0; font-weight: normal; }
table.options th { font-weight: bold; width: 35%; }
pre { background: #f4f4f4; padding: 4px; }
"""


def main():
    readme, language, prefix, folder = sys.argv[1:5]
    with open(readme, encoding="utf-8-sig") as f:
        text = f.read()
    found = list(sections(text))
    page = Page(language)
    back, forward = ("前へ", "次へ") if language == "ja" else ("Back", "Next")
    for n, (title, lines) in enumerate(found, 1):
        links = []
        if n > 1:
            links.append('<a href="%s%d.htm">&lt; %s</a>' % (prefix, n - 1, back))
        if n < len(found):
            links.append('<a href="%s%d.htm">%s &gt;</a>' % (prefix, n + 1, forward))
        name = "%s%d.htm" % (prefix, n)
        with open("%s/%s" % (folder, name), "w", encoding="utf-8", newline="\r\n") as out:
            out.write('<!DOCTYPE html>\n<html lang="%s"><head>\n'
                      '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
                      "<title>%s</title>\n<style>\n%s</style>\n</head>\n<body>\n<h1>%s</h1>\n"
                      "%s\n<p>%s</p>\n</body></html>\n" % (
                          language, html.escape(title, quote=False), STYLE,
                          html.escape(title, quote=False),
                          page.convert(lines), " ".join(links)))
        print("%s\t%s" % (name, title))


if __name__ == "__main__":
    main()
