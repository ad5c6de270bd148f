# The memo of the DOCX corpus: python-docx adds these paragraphs to a package whose styles are
# memo.styles.xml. Ids and names differ on purpose (Heading1 is "heading 1", MemoField is
# "Memo Field"), and one paragraph names no style.
from docx.enum.text import WD_BREAK
from docx.shared import RGBColor


def build(document):
    document.add_paragraph("Weekly memo", style="Heading 1")
    for field, value in (("To", "All staff"), ("From", "Ida Brandt")):
        paragraph = document.add_paragraph(style="Memo Field")
        paragraph.add_run(field + ":").bold = True
        paragraph.add_run().add_tab()
        paragraph.add_run(value)
    paragraph = document.add_paragraph("Lunch moves to ")
    paragraph.add_run("noon").style = "Strong"
    paragraph.add_run(" on Friday; bring a ")
    run = paragraph.add_run("green")
    run.font.color.rgb = RGBColor(0x00, 0x80, 0x00)
    paragraph.add_run(" folder.")
    run = paragraph.add_run()
    run.add_break()
    run.add_text("Ask Søren about the ")
    run = paragraph.add_run("spare keys")
    run.italic = True
    run.font.name = "Courier New"
    paragraph.add_run(".")
    document.add_paragraph(style="Memo Field")
    paragraph = document.add_paragraph("The minutes follow.")
    paragraph.add_run().add_break(WD_BREAK.PAGE)
    document.add_paragraph("Minutes of the meeting", style="Heading 1")
    document.add_page_break()
    document.add_paragraph("With thanks, Ida", style="Memo Signature")
