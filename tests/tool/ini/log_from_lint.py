#!/usr/bin/env python3
"""Kelvane.log as kelvane-sim lint's report says it must read, from its second line on:
the encoding, every line that lint says more of than the setting it sets, the missing
keys, what to do about a file that sets no key, the settings, and the closing line.
Usage: log_from_lint.py LINT_OUTPUT FILE_AS_LINT_NAMES_IT"""
import re
import sys

lint_output, name = sys.argv[1], sys.argv[2]
findings, settings, closing, advice = [], [], None, []
in_settings = False
for line in open(lint_output, encoding="utf-8").read().splitlines():
    if line == "The settings after a fresh start with this file:":
        in_settings = True
        continue
    if in_settings:
        if line == "":
            in_settings = False
        else:
            settings.append(line)
        continue
    numbered = re.match(re.escape(name) + r":(\d+): (.*)$", line)
    if numbered:
        # A line that only sets its key is left to the settings.
        if not re.fullmatch(r"sets [^ ;]+ to [^ ;]+", numbered.group(2)):
            findings.append("line %s: %s" % numbered.groups())
        continue
    said = re.match(re.escape(name) + r": (.*)$", line)
    if not said:
        continue
    text = said.group(1)
    if re.fullmatch(r"\d+ setting lines, .*", text):
        continue
    if text == "no problems" or re.match(r"\d+ problems? \(", text):
        closing = re.sub(r" \(.*\): ", ": ", text)
    elif text.startswith("what to do: "):
        advice.append(text)
    else:
        findings.append(text)

print("\n".join(findings + advice + ["", "The settings in effect:"] + settings + ["", closing]))
