# The roster of the DOCX corpus: python-docx adds these paragraphs and a table to a package whose
# styles are roster.styles.xml and whose lists are roster.numbering.xml. "List Number" names its
# list without a level, "List Number 2" a level without a list, so that a paragraph's level comes
# through its style's bases; other paragraphs name their own list, level or "no list".
from docx.opc.constants import RELATIONSHIP_TYPE
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Cm


def numbering(paragraph, level=None, list_id=None):
    numPr = paragraph._p.get_or_add_pPr().get_or_add_numPr()
    if level is not None:
        numPr.get_or_add_ilvl().val = level
    if list_id is not None:
        numPr.get_or_add_numId().val = list_id


def hyperlink(paragraph, url, text):
    link = OxmlElement("w:hyperlink")
    link.set(qn("r:id"), paragraph.part.relate_to(url, RELATIONSHIP_TYPE.HYPERLINK, is_external=True))
    run = OxmlElement("w:r")
    run_properties = OxmlElement("w:rPr")
    style = OxmlElement("w:rStyle")
    style.set(qn("w:val"), "Hyperlink")
    run_properties.append(style)
    run.append(run_properties)
    text_element = OxmlElement("w:t")
    text_element.text = text
    run.append(text_element)
    link.append(run)
    paragraph._p.append(link)


def build(document):
    document.add_paragraph("Duty roster", style="heading 1")
    document.add_paragraph("Sweep the hall", style="List Number")
    document.add_paragraph("the stage too", style="List Number 2")
    paragraph = document.add_paragraph("under the seats", style="List Number")
    numbering(paragraph, level=1)
    document.add_paragraph("Lock the doors", style="List Number")
    paragraph = document.add_paragraph("Not a duty, a reminder.", style="List Number")
    numbering(paragraph, list_id=0)
    document.add_paragraph("Towels", style="List Bullet")
    paragraph = document.add_paragraph("Soap")
    numbering(paragraph, level=1, list_id=2)

    # The template's section has no margins, and python-docx sizes a table from them.
    section = document.sections[0]
    section.left_margin = section.right_margin = Cm(2)
    table = document.add_table(rows=3, cols=3)
    for column, text in enumerate(("Day", "Who", "Task")):
        table.cell(0, column).text = text
    table.cell(1, 0).merge(table.cell(2, 0)).text = "Weekend"
    table.cell(1, 1).text = "Ola"
    table.cell(1, 2).text = "Hall"
    wide = table.cell(2, 1).merge(table.cell(2, 2))
    wide.text = "Everyone"
    wide.add_paragraph("who can")

    paragraph = document.add_paragraph("Swaps go on ")
    hyperlink(paragraph, "http://example.com/rota", "the rota page")
    paragraph.add_run(" by Thursday.")
