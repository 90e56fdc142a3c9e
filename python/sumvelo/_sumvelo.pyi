# Types of the compiled module; use the functions of the sumvelo package, which check and
# convert their arguments and parse the answers.
from typing import Any, Dict, List

__version__: str
MAX_BODY_BYTES: int

def summarize(body: bytes, title: bytes, limit: int, encoding: str,
              max_body_bytes: int) -> Dict[str, Any]: ...
def summarize_json(body: bytes, title: bytes, limit: int, encoding: str,
                   max_body_bytes: int) -> bytes: ...
def answer_json_lines(lines: List[bytes], first_line: int, default_limit: int,
                      max_body_bytes: int, jobs: int) -> List[bytes]: ...
