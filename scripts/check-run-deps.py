#!/usr/bin/env python3
"""Fails when scripts/run.sh runs, or tells the user to run, a program that no package of
install-deps.sh's run list provides: `make run` installs that list alone, so such a program is
missing on a bare machine.

Programs are the command words of run.sh's lines and of the commands it prints ("run:     …");
each is found on PATH and its package asked of dpkg. A package counts when it is on the run list,
is a direct dependency of one that is (a metapackage's real package), or is essential."""

import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUN = os.path.join(ROOT, "scripts", "run.sh")
INSTALL = os.path.join(ROOT, "scripts", "install-deps.sh")

# Words that start a command but are not programs of their own, or that run the word after them.
SHELL_WORDS = {
    "if", "then", "else", "elif", "fi", "for", "in", "do", "done", "while", "until", "case", "esac",
    "function", "{", "}", "!", "[", "[[", "]]", "time",
}
PREFIXES = {"exec", "setsid", "command", "nohup", "env"}


def run_list():
    out = subprocess.run(["bash", INSTALL, "--list"], check=True, capture_output=True, text=True).stdout
    return set(out.split())


def builtins():
    out = subprocess.run(["bash", "-c", "compgen -b; compgen -k"], check=True, capture_output=True,
                         text=True).stdout
    return set(out.split())


def segments(text):
    """The simple commands of one line, each as its words: split at ; | & ( ) outside quotes, with
    redirections and their targets left out."""
    lexer = shlex.shlex(text, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    current, skip_next = [], False
    try:
        tokens = list(lexer)
    except ValueError:
        tokens = text.split()
    for token in tokens:
        if skip_next:
            skip_next = False
            continue
        if token and set(token) <= set("<>&"):
            if "<" in token or ">" in token:
                skip_next = not token.endswith("&")
                if current and current[-1].isdigit():
                    current.pop()
                continue
        if token and set(token) <= set(";|&()"):
            if current:
                yield current
            current = []
            continue
        current.append(token)
    if current:
        yield current


def command_words(words):
    """The programs a simple command starts: its first word after assignments, and the word after
    a prefix such as setsid."""
    found = []
    for word in words:
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*\+?=", word) or word in SHELL_WORDS:
            continue
        found.append(word)
        if word not in PREFIXES:
            break
    return found


def commands(line):
    names = set()
    # What a command substitution runs, then the line with each substitution as a plain word.
    for inner in re.findall(r"\$\(([^()]*)\)", line):
        for words in segments(inner):
            names.update(command_words(words))
    for words in segments(re.sub(r"\$\([^()]*\)", "_", line)):
        names.update(command_words(words))
    return names


def programs(text):
    names, functions = set(), set()
    in_heredoc = None
    for raw in text.splitlines():
        line = raw.strip()
        if in_heredoc:
            if line == in_heredoc:
                in_heredoc = None
            elif raw.startswith("run:     "):
                names.update(commands(line[len("run:"):]))
            continue
        heredoc = re.search(r"<<-?\s*'?(\w+)'?", line)
        if heredoc:
            in_heredoc = heredoc.group(1)
            line = line[: heredoc.start()]
        function = re.match(r"^([\w-]+)\(\)\s*\{", line)
        if function:
            functions.add(function.group(1))
            continue
        names.update(commands(line))
    return {n for n in names - functions if re.match(r"^[A-Za-z][\w.+-]*$", n)}


def package_of(path):
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        if p.startswith("/usr/"):
            candidates.append(p[len("/usr"):])
    for candidate in candidates:
        result = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0].split(",")[0].strip()
    return None


def field(package, name):
    result = subprocess.run(["dpkg-query", "-W", "-f=${" + name + "}", package], capture_output=True,
                            text=True)
    return result.stdout if result.returncode == 0 else ""


def main():
    wanted = run_list()
    allowed = set(wanted)
    for package in wanted:
        for alternative in re.split(r"[,|]", field(package, "Depends")):
            name = alternative.strip().split(" ")[0].split(":")[0]
            if name:
                allowed.add(name)
    with open(RUN, encoding="utf-8") as f:
        text = f.read()
    skip = builtins()
    problems = []
    for program in sorted(programs(text) - skip - SHELL_WORDS):
        path = shutil.which(program)
        if not path:
            problems.append(f"{program}: not installed here, so its package is unknown")
            continue
        package = package_of(path)
        if not package:
            problems.append(f"{program}: {path} belongs to no package")
        elif package not in allowed and field(package, "Essential") != "yes":
            problems.append(f"{program}: package {package} is not on install-deps.sh's run list")
    for problem in problems:
        print(f"check-run-deps: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
