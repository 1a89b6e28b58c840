# The peer of bench_submit's one process: a bare loop in Python's sqlite3
# module that stores the same number of answers into the answer table of the
# given database, one INSERT per commit, with the module's own statement
# cache. Prints "ready" once connected and starts when a line arrives on
# standard input, as the benchmark's student processes do.
#
#   python3 submit_peer.py DATABASE ANSWERS

import sqlite3
import sys

database = sqlite3.connect(sys.argv[1], timeout=10)
answers = int(sys.argv[2])
print("ready", flush=True)
sys.stdin.readline()
for number in range(answers):
    student = "S%04d" % (number // 20)
    database.execute(
        "INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)",
        ("卷", student, "选择题", number % 20 + 1, 5, "全部", "答案-%s-%d" % (student, number)),
    )
    database.commit()
database.close()
